#pragma once
// Where a LoopbackServer runs the code it was handed (routes, admits, a socket's open,
// messages and close, its log). With one io thread that is the io thread itself, at once,
// as it always was. With several, the sockets' reads and writes spread over them while the
// handed code still runs one call at a time, in order, on one strand: it sees the single
// thread it was written for. Only the server's own file includes this.

#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

namespace lwnet {

class HandlerLane {
public:
    HandlerLane(boost::asio::io_context& io, bool shared) : _strand(boost::asio::make_strand(io)), _shared(shared) {}

    // `work()` on the lane, then `then(result)` back on `back` (the connection's own strand).
    template <class Executor, class Work, class Then>
    void call(const Executor& back, Work work, Then then) const {
        if (!_shared) return then(work());
        boost::asio::post(_strand, [back, work = std::move(work), then = std::move(then)]() mutable {
            auto result = work();
            boost::asio::post(back, [then = std::move(then), result = std::move(result)]() mutable { then(std::move(result)); });
        });
    }
    // `work()` on the lane; nothing waits for it.
    template <class Work>
    void run(Work work) const {
        if (!_shared) return work();
        boost::asio::post(_strand, std::move(work));
    }

private:
    boost::asio::strand<boost::asio::io_context::executor_type> _strand;
    bool _shared;
};

}  // namespace lwnet
