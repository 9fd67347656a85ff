#pragma once
// Loads resources by path, at once or on loader threads, with a cache by path.
//
// Threaded loads: `load_threaded_request` queues a path together with its
// dependencies (each loaded before the resources that need it); at most
// `thread_count` decodes run at once and the rest wait their turn. Finished
// decodes are completed on the main thread (the format's `finish`) whenever the
// loader is polled: by `poll`, by a status query, or by `load_threaded_get`,
// which hands the resource out exactly once and forgets the request. Every
// call here belongs to the main thread.
//
// The cache holds resources weakly: a path loads again once nobody holds it.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/WorkerPool.h"
#include "engine/io/Resource.h"
#include "engine/io/ResourceLoaderFormat.h"
#include "engine/io/ResourcePackSet.h"

namespace engine {

class ResourceLoader {
public:
    enum class ThreadLoadStatus { INVALID_RESOURCE, IN_PROGRESS, FAILED, LOADED };

    static constexpr int DEFAULT_THREADS = 4;
    static constexpr int MAX_THREADS = 64;
    static constexpr std::size_t MAX_REQUESTS = 4096;  // paths tracked at once, dependencies included
    static constexpr int MAX_DEPENDENCY_DEPTH = 32;

    explicit ResourceLoader(const ResourcePackSet& files, int thread_count = DEFAULT_THREADS);
    // Waits for the decodes that are running; queued ones are dropped.
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Formats are asked in the order they were added.
    void add_format(std::unique_ptr<ResourceLoaderFormat> format);

    [[nodiscard]] bool exists(std::string_view path) const;
    [[nodiscard]] std::vector<std::string> get_dependencies(std::string_view path) const;

    // Blocking load on this thread (from the cache when held; waits for a
    // threaded load of the same path). Null on failure.
    [[nodiscard]] std::shared_ptr<Resource> load(std::string_view path);

    // False (nothing queued) for an unknown, missing or invalid path, or when
    // the loader tracks too many requests already.
    bool load_threaded_request(std::string_view path);
    // INVALID_RESOURCE when the path was not requested (or was already taken).
    // Progress 0..1 counts the path and every dependency still to load.
    [[nodiscard]] ThreadLoadStatus load_threaded_get_status(std::string_view path, double* progress = nullptr);
    // The requested resource, waiting for it when needed; the request is then
    // forgotten. Null when not requested, already taken, or failed.
    [[nodiscard]] std::shared_ptr<Resource> load_threaded_get(std::string_view path);

    // Completes finished decodes and starts queued ones.
    void poll();

    [[nodiscard]] bool has_cached(std::string_view path) const;
    [[nodiscard]] std::shared_ptr<Resource> get_cached(std::string_view path) const;
    void clear_cache();

    [[nodiscard]] int thread_count() const { return _thread_count; }
    [[nodiscard]] std::size_t running_count() const { return _running; }
    [[nodiscard]] std::size_t request_count() const { return _entries.size(); }

private:
    struct Entry;

    [[nodiscard]] const ResourceLoaderFormat* format_for(std::string_view clean) const;
    Entry* request_internal(const std::string& clean, bool by_user, int depth, std::vector<std::string>& stack);
    void resolve(const std::string& path, std::shared_ptr<Resource> result);
    void start_ready();
    void complete(const std::string& path, std::shared_ptr<Resource> decoded);
    void wait_until_resolved(const std::string& path);
    void remember(const std::string& path, const std::shared_ptr<Resource>& resource);
    std::shared_ptr<Resource> load_blocking(const std::string& clean, int depth, std::vector<std::string>& stack);
    void progress_of(const Entry& entry, std::vector<std::string>& seen, double& done, double& total) const;

    const ResourcePackSet& _files;
    int _thread_count;
    std::vector<std::unique_ptr<ResourceLoaderFormat>> _formats;
    std::unordered_map<std::string, std::unique_ptr<Entry>> _entries;
    std::deque<std::string> _ready;  // decodable, waiting for a thread (FIFO)
    std::size_t _running = 0;
    std::unordered_map<std::string, std::weak_ptr<Resource>> _cache;
    std::size_t _cache_purge_at = 64;
    std::unique_ptr<WorkerPool> _pool;  // last: joined before anything above goes
};

}  // namespace engine
