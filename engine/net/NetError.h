#pragma once
// Why a network call could not even start (an outcome that arrives later is
// reported by the object's own result or state instead).

namespace engine {

enum class NetError : int {
    OK = 0,
    FAILED = 1,
    ERR_BUSY = 2,               // a request is already in flight on this object
    ERR_INVALID_PARAMETER = 3,  // malformed URL or header line
    ERR_UNSUPPORTED = 4,        // a scheme this object does not speak
    ERR_NOT_CONNECTED = 5,      // sending on a socket that is not open
    ERR_BUFFER_FULL = 6,        // the outbound queue would exceed its bound
    ERR_TLS = 7,                // the TLS settings could not be loaded (bad certificate text)
};

[[nodiscard]] constexpr const char* net_error_name(NetError error) {
    switch (error) {
        case NetError::OK: return "OK";
        case NetError::FAILED: return "FAILED";
        case NetError::ERR_BUSY: return "ERR_BUSY";
        case NetError::ERR_INVALID_PARAMETER: return "ERR_INVALID_PARAMETER";
        case NetError::ERR_UNSUPPORTED: return "ERR_UNSUPPORTED";
        case NetError::ERR_NOT_CONNECTED: return "ERR_NOT_CONNECTED";
        case NetError::ERR_BUFFER_FULL: return "ERR_BUFFER_FULL";
        case NetError::ERR_TLS: return "ERR_TLS";
    }
    return "UNKNOWN";
}

}  // namespace engine
