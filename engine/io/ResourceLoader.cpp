/*
 * Turns paths into shared resources, either by decoding on the calling thread or by tracking each
 * path and its dependencies as an Entry while worker threads decode. A threaded request walks the
 * dependencies in request_internal() and queues what has nothing left to wait for; start_ready()
 * hands queued paths to the pool. Finished decodes come back through poll() into complete() and
 * resolve(), which pass the result to waiting entries and queue those that became ready. Both
 * kinds of load share `_cache` and `_entries`. Results are applied only while polling, so callers
 * must keep polling or block.
 */
#include "engine/io/ResourceLoader.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::size_t CACHE_PURGE_MIN = 64;
}

// One tracked path. It goes from WAITING to READY to RUNNING and ends LOADED or FAILED; a cached
// path is LOADED at once, and a failed dependency takes it from WAITING straight to FAILED.
struct ResourceLoader::Entry {
    enum class State { WAITING, READY, RUNNING, LOADED, FAILED };
    std::string path;
    const ResourceLoaderFormat* format = nullptr;
    std::vector<std::string> dependencies;
    // A slot is null until that dependency has loaded; a filled one keeps it alive, which the weak
    // cache would not.
    std::vector<std::shared_ptr<Resource>> dependency_results;  // aligned with `dependencies`
    // Counts listings, not distinct paths: a dependency listed twice and still loading counts as
    // 2.
    std::size_t dependencies_pending = 0;
    std::vector<std::string> dependents;  // entries waiting for this one
    State state = State::WAITING;
    std::shared_ptr<Resource> result;
    WorkerPool::TaskId task = 0;  // while RUNNING
    // Keeps the entry after it resolves, until load_threaded_get() takes the result.
    bool by_user = false;
    bool held = false;  // a blocking load waits for it: kept until that load has taken it
    [[nodiscard]] bool resolved() const { return state == State::LOADED || state == State::FAILED; }
};

// A count of 0 becomes 1 and 100 becomes 64. `_thread_count` is declared before `_pool`, so the
// pool gets the clamped value.
ResourceLoader::ResourceLoader(const ResourcePackSet& files, int thread_count)
    : _files(files),
      _thread_count(std::clamp(thread_count, 1, MAX_THREADS)),
      _pool(std::make_unique<WorkerPool>(static_cast<unsigned>(_thread_count))) {}

// Workers use raw pointers to the formats, so the pool has to end before they do.
ResourceLoader::~ResourceLoader() { _pool.reset(); }

void ResourceLoader::add_format(std::unique_ptr<ResourceLoaderFormat> format) {
    if (format) _formats.push_back(std::move(format));
}

const ResourceLoaderFormat* ResourceLoader::format_for(std::string_view clean) const {
    for (const auto& format : _formats)
        if (format->handles(clean)) return format.get();
    return nullptr;
}

// A file that no format handles does not exist for the loader, even when it is in `_files`.
bool ResourceLoader::exists(std::string_view path) const {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return false;
    const ResourceLoaderFormat* format = format_for(*clean);
    return format && format->exists(*clean, _files);
}

std::vector<std::string> ResourceLoader::get_dependencies(std::string_view path) const {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return {};
    const ResourceLoaderFormat* format = format_for(*clean);
    return format ? format->dependencies(*clean, _files) : std::vector<std::string>{};
}

// ---------------------------------------------------------------- cache

bool ResourceLoader::has_cached(std::string_view path) const { return get_cached(path) != nullptr; }

std::shared_ptr<Resource> ResourceLoader::get_cached(std::string_view path) const {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return nullptr;
    const auto found = _cache.find(*clean);
    return found == _cache.end() ? nullptr : found->second.lock();
}

void ResourceLoader::clear_cache() { _cache.clear(); }

// Expired records stay until a purge, which is a full pass; setting the limit to twice the
// survivors keeps passes rare. With 64 records of which 50 are alive, the next purge comes at 100;
// with 10 alive, at 64.
void ResourceLoader::remember(const std::string& path, const std::shared_ptr<Resource>& resource) {
    _cache[path] = resource;
    if (_cache.size() >= _cache_purge_at) {
        std::erase_if(_cache, [](const auto& item) { return item.second.expired(); });
        _cache_purge_at = std::max(CACHE_PURGE_MIN, _cache.size() * 2);
    }
}

// ---------------------------------------------------------------- blocking loads

std::shared_ptr<Resource> ResourceLoader::load(std::string_view path) {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return nullptr;
    std::vector<std::string> stack;
    return load_blocking(*clean, 0, stack);
}

// Loads the dependencies depth first on this thread, then decodes, finishes and caches the
// resource. `stack` holds only the ancestors of `clean`, so two branches may share a dependency.
std::shared_ptr<Resource> ResourceLoader::load_blocking(const std::string& clean, int depth,
                                                        std::vector<std::string>& stack) {
    if (std::shared_ptr<Resource> cached = get_cached(clean)) return cached;
    if (const auto pending = _entries.find(clean); pending != _entries.end()) {
        const bool was_held = pending->second->held;
        // Without the hold, resolve() would erase a dependency-only entry before its result could
        // be read here. The old flag is put back afterwards so that an outer wait on the same path
        // keeps its own hold.
        pending->second->held = true;
        wait_until_resolved(clean);
        const auto found = _entries.find(clean);
        if (found == _entries.end()) return nullptr;
        std::shared_ptr<Resource> result = found->second->result;
        found->second->held = was_held;
        if (!was_held && !found->second->by_user) _entries.erase(found);
        return result;
    }
    // The first path has depth 0, so a chain may be 33 resources long. With a needing b and b
    // needing a, the second visit to a returns null and the whole load fails.
    if (depth > MAX_DEPENDENCY_DEPTH || std::find(stack.begin(), stack.end(), clean) != stack.end()) return nullptr;
    const ResourceLoaderFormat* format = format_for(clean);
    if (!format || !format->exists(clean, _files)) return nullptr;

    ResourceLoadContext context{clean, &_files, {}};
    stack.push_back(clean);
    for (const std::string& dependency : format->dependencies(clean, _files)) {
        const std::optional<std::string> dep = ResourcePack::normalize(dependency);
        std::shared_ptr<Resource> loaded = dep ? load_blocking(*dep, depth + 1, stack) : nullptr;
        if (!loaded) {
            stack.pop_back();
            return nullptr;
        }
        context.dependencies.push_back(std::move(loaded));
    }
    stack.pop_back();

    std::shared_ptr<Resource> resource;
    try {
        resource = format->decode(context);
    } catch (const std::exception&) {
        resource = nullptr;
    }
    // Only a finished resource enters the cache, so a cache hit needs no further finish().
    if (!resource || !format->finish(*resource)) return nullptr;
    resource->set_path(clean);
    remember(clean, resource);
    return resource;
}

// ---------------------------------------------------------------- threaded loads

bool ResourceLoader::load_threaded_request(std::string_view path) {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return false;
    std::vector<std::string> stack;
    Entry* entry = request_internal(*clean, true, 0, stack);
    // True means tracked, not loadable: a path whose dependency fails at once is kept as FAILED,
    // and the status query reports it.
    if (!entry) return false;
    start_ready();
    return true;
}

// Finds or creates the entry for `clean` and, depth first, entries for its uncached dependencies.
// It only queues what is ready; the caller must run start_ready().
ResourceLoader::Entry* ResourceLoader::request_internal(const std::string& clean, bool by_user, int depth,
                                                        std::vector<std::string>& stack) {
    if (const auto found = _entries.find(clean); found != _entries.end()) {
        // A path first tracked as a dependency can become a user request, never the reverse.
        // Asking twice still makes one request, taken once.
        found->second->by_user = found->second->by_user || by_user;
        return found->second.get();
    }
    if (_entries.size() >= MAX_REQUESTS) return nullptr;
    const ResourceLoaderFormat* format = format_for(clean);
    if (!format || !format->exists(clean, _files)) return nullptr;

    auto owned = std::make_unique<Entry>();
    // The map owns entries through unique_ptr, so this pointer survives a rehash caused by the
    // recursive calls below.
    Entry* entry = owned.get();
    entry->path = clean;
    entry->format = format;
    entry->by_user = by_user;
    _entries.emplace(clean, std::move(owned));

    if (std::shared_ptr<Resource> cached = get_cached(clean)) {
        entry->state = Entry::State::LOADED;
        entry->result = std::move(cached);
        return entry;
    }

    bool failed = depth > MAX_DEPENDENCY_DEPTH;
    stack.push_back(clean);
    for (const std::string& dependency : failed ? std::vector<std::string>{} : format->dependencies(clean, _files)) {
        const std::optional<std::string> dep = ResourcePack::normalize(dependency);
        // The cycle test must come before the recursive call, which would find the ancestor's
        // WAITING entry and leave both waiting for each other.
        if (!dep || std::find(stack.begin(), stack.end(), *dep) != stack.end()) {  // invalid or a cycle
            failed = true;
            break;
        }
        entry->dependencies.push_back(*dep);
        entry->dependency_results.push_back(get_cached(*dep));
        if (entry->dependency_results.back()) continue;
        Entry* child = request_internal(*dep, false, depth + 1, stack);
        if (!child || child->state == Entry::State::FAILED) {
            failed = true;
            break;
        }
        // Possible even though the cache lookup missed: after clear_cache() the entry still holds
        // its result.
        if (child->state == Entry::State::LOADED) {
            entry->dependency_results.back() = child->result;
        } else {
            child->dependents.push_back(clean);
            ++entry->dependencies_pending;
        }
    }
    stack.pop_back();

    if (failed) {
        // This may erase the entry, so `entry` must not be used afterwards.
        resolve(clean, nullptr);
        // Still known (a user request, or one that another request waits on), or gone.
        const auto found = _entries.find(clean);
        return found == _entries.end() ? nullptr : found->second.get();
    }
    if (entry->dependencies_pending == 0) {
        entry->state = Entry::State::READY;
        _ready.push_back(clean);
    }
    return entry;
}

void ResourceLoader::start_ready() {
    while (_running < static_cast<std::size_t>(_thread_count) && !_ready.empty()) {
        const std::string path = std::move(_ready.front());
        _ready.pop_front();
        const auto found = _entries.find(path);
        // The queue keeps paths, so one whose entry has gone or changed state is skipped without
        // using up a slot.
        if (found == _entries.end() || found->second->state != Entry::State::READY) continue;
        Entry& entry = *found->second;
        entry.state = Entry::State::RUNNING;
        ++_running;
        // The context copies the path and the dependency results, so the task need not touch
        // `_entries` from a worker.
        auto context = std::make_shared<ResourceLoadContext>(ResourceLoadContext{path, &_files, entry.dependency_results});
        entry.task = _pool->submit<std::shared_ptr<Resource>>(
            [format = entry.format, context]() -> std::shared_ptr<Resource> {
                try {
                    return format->decode(*context);
                } catch (const std::exception&) {
                    return nullptr;
                }
            },
            [this, path](std::shared_ptr<Resource> decoded) {
                --_running;
                complete(path, std::move(decoded));
            });
    }
}

// Completions come first: they free slots and queue dependents, which start_ready() can then use
// in the same call.
void ResourceLoader::poll() {
    _pool->poll();  // runs the completions of finished decodes, here
    start_ready();
}

void ResourceLoader::complete(const std::string& path, std::shared_ptr<Resource> decoded) {
    const auto found = _entries.find(path);
    if (found == _entries.end()) return;
    if (decoded && found->second->format->finish(*decoded)) {
        decoded->set_path(path);
        remember(path, decoded);
    } else {
        decoded = nullptr;
    }
    resolve(path, std::move(decoded));
}

// Settles an entry and tells those that wait for it. Failure spreads up the chain at once: if c
// fails, b needing c and a needing b fail in the same call.
void ResourceLoader::resolve(const std::string& path, std::shared_ptr<Resource> result) {
    const auto found = _entries.find(path);
    if (found == _entries.end()) return;
    Entry& entry = *found->second;
    entry.state = result ? Entry::State::LOADED : Entry::State::FAILED;
    entry.result = result;
    // Moved out because the entry may be erased below; the recursive calls also take their paths
    // from this local list.
    const std::vector<std::string> dependents = std::move(entry.dependents);
    entry.dependents.clear();
    const bool keep = entry.by_user || entry.held;
    if (!keep) _entries.erase(found);  // a dependency only: its dependents hold the result now

    for (const std::string& dependent_path : dependents) {
        const auto dep = _entries.find(dependent_path);
        // A dependent may already have failed through another dependency, or been forgotten.
        if (dep == _entries.end() || dep->second->state != Entry::State::WAITING) continue;
        Entry& waiting = *dep->second;
        if (!result) {
            resolve(dependent_path, nullptr);
            continue;
        }
        for (std::size_t i = 0; i < waiting.dependencies.size(); ++i)
            if (waiting.dependencies[i] == path && !waiting.dependency_results[i]) waiting.dependency_results[i] = result;
        // A dependency listed twice also registered the dependent twice: the first pass fills both
        // slots and lowers the count from 2 to 1, the second reaches 0 and queues it once.
        if (--waiting.dependencies_pending == 0) {
            waiting.state = Entry::State::READY;
            _ready.push_back(dependent_path);
        }
    }
}

// Each round polls first, since results are applied there, then waits on one running decode. That
// need not be the decode of `path`: it may be a dependency, or just free a slot.
void ResourceLoader::wait_until_resolved(const std::string& path) {
    for (;;) {
        poll();
        const auto found = _entries.find(path);
        if (found == _entries.end() || found->second->resolved()) return;
        // Whatever it waits for, progress comes from a running decode: wait for one.
        WorkerPool::TaskId running = 0;
        for (const auto& [p, e] : _entries)
            if (e->state == Entry::State::RUNNING) {
                running = e->task;
                break;
            }
        // poll() has just started what it could, so with no decode running the path is failed
        // instead of looping forever.
        if (running == 0) {  // nothing could ever resolve it
            resolve(path, nullptr);
            return;
        }
        _pool->wait_for_task(running);
    }
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(std::string_view path, double* progress) {
    if (progress) *progress = 0.0;
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return ThreadLoadStatus::INVALID_RESOURCE;
    // Asking for the status also drives the loading, so a caller that only queries still sees it
    // end.
    poll();
    const auto found = _entries.find(*clean);
    if (found == _entries.end() || !found->second->by_user) return ThreadLoadStatus::INVALID_RESOURCE;
    const Entry& entry = *found->second;
    if (entry.state == Entry::State::LOADED) {
        if (progress) *progress = 1.0;
        return ThreadLoadStatus::LOADED;
    }
    if (entry.state == Entry::State::FAILED) return ThreadLoadStatus::FAILED;
    if (progress) {
        std::vector<std::string> seen;
        double done = 0.0;
        double total = 0.0;
        progress_of(entry, seen, done, total);
        *progress = total > 0.0 ? done / total : 0.0;
    }
    return ThreadLoadStatus::IN_PROGRESS;
}

// `seen` makes a shared dependency count once. A loaded dependency counts as one, without its own
// dependencies: with a needing b and b needing c, progress goes from 0/3 to 1/3 when c loads and
// to 1/2 when b loads.
void ResourceLoader::progress_of(const Entry& entry, std::vector<std::string>& seen, double& done,
                                 double& total) const {
    seen.push_back(entry.path);
    total += 1.0;
    if (entry.resolved()) done += 1.0;
    for (std::size_t i = 0; i < entry.dependencies.size(); ++i) {
        const std::string& dep = entry.dependencies[i];
        if (std::find(seen.begin(), seen.end(), dep) != seen.end()) continue;
        if (entry.dependency_results[i]) {
            seen.push_back(dep);
            total += 1.0;
            done += 1.0;
        } else if (const auto found = _entries.find(dep); found != _entries.end()) {
            progress_of(*found->second, seen, done, total);
        }
    }
}

std::shared_ptr<Resource> ResourceLoader::load_threaded_get(std::string_view path) {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return nullptr;
    poll();
    const auto found = _entries.find(*clean);
    if (found == _entries.end() || !found->second->by_user) return nullptr;
    if (!found->second->resolved()) wait_until_resolved(*clean);
    // Waiting runs completions that can erase entries, hence the new lookup.
    const auto after = _entries.find(*clean);
    if (after == _entries.end()) return nullptr;
    // For a failed load this is null, and the request is forgotten all the same, so the path can
    // be requested again.
    std::shared_ptr<Resource> result = after->second->result;
    if (after->second->dependents.empty()) {
        _entries.erase(after);
    } else {
        after->second->by_user = false;  // others still wait on it; it goes once they have it
    }
    return result;
}

}  // namespace engine
