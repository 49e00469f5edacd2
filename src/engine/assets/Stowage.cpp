/*
 * Serves assets by key from one process-wide table filled by JSON catalogues and C++
 * registrations. Asynchronous requests are posted to the frame loop, and their operations do the
 * work there and settle the task. Loading and instantiating both go through Acquire, which finds
 * the entry, reuses or makes the cached asset and hands out a numbered lease; ReleaseLease gives
 * that use back and drops the asset with the last one. InitializeAsync has to complete before
 * catalogue keys can be found, while builder keys work as soon as they are registered. Scene keys
 * live in Scenes and are only looked up here.
 */
#include "engine/assets/Stowage.h"

#include <cxxabi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>

#include "engine/assets/AssetKey.h"
#include "engine/assets/UnloadingUnused.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine {
namespace {

constexpr const char* kDefaultRoot = "content/assets";
constexpr const char* kCatalogueFile = "catalogue.json";
// What build-time tools made: artgen's pictures, soundgen's clips, set-up and voice packs, the scenarios.
constexpr const char* kGeneratedCatalogueFiles[] = {"catalogue.generated.json", "catalogue.sound.json",
                                                    "catalogue.scenario.json"};
constexpr const char* kSceneType = "Scene";

struct TypeInfo {
    std::string name;
    // Empty also for the built-in Template; Acquire refuses a file entry whose type has no loader.
    Stowage::ErasedLoader loader;  // empty for types only C++ builds
};

struct Entry {
    std::string key;
    std::string type;
    std::string path;  // file entries
    std::vector<std::string> labels;
    std::string sha256;  // optional digest of the file
    Stowage::ErasedBuilder builder;  // C++ entries
};

// Stays in the cache only while uses is above zero. Two loads of one key share the asset at uses
// 2; the second release brings it to 0 and erases it.
struct Cached {
    std::shared_ptr<Asset> asset;
    int uses = 0;
};

// The maps depend on one another: byKey holds indexes into entries, which only grows, so an index
// stays valid until Reset. Each lease id stands for one counted use in cache. The ordered maps use
// std::less<> so that they can be searched with a string_view without building a string.
struct State {
    std::filesystem::path root = kDefaultRoot;
    bool initialized = false;
    // Raised by Reset. Queued operations and instance callbacks remember the value they started
    // with and do nothing once it differs.
    std::uint64_t generation = 1;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> byKey;
    std::unordered_map<std::type_index, TypeInfo> types;
    std::map<std::string, std::type_index, std::less<>> typeByName;
    std::map<std::string, Cached, std::less<>> cache;
    std::unordered_map<std::uint64_t, std::string> leases;
    std::unordered_map<std::uint64_t, std::uint64_t> instances;  // node instance id -> lease
};

void AddType(State& s, std::type_index type, std::string name, Stowage::ErasedLoader loader);
void AddBuiltInTypes(State& s);

// The initializer passes its own State to AddBuiltInTypes because calling S() again while the
// static is still being built would be undefined behaviour. Code reached from AddBuiltInTypes must
// therefore use its parameter, not S().
State& S() {
    static State state = [] {
        State fresh;
        AddBuiltInTypes(fresh);
        return fresh;
    }();
    return state;
}

std::string Demangle(std::type_index type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    // __cxa_demangle allocates the text with malloc, so it is freed here after being copied; on
    // failure it is null, which free accepts, and the mangled name is used.
    std::free(text);
    return name;
}

// Keeps types and typeByName one to one. Both checks come before either insertion, so a refused
// registration changes neither map.
void AddType(State& s, std::type_index type, std::string name, Stowage::ErasedLoader loader) {
    if (s.types.contains(type)) throw DuplicateKeyError("The asset type is already registered: " + name);
    if (s.typeByName.contains(name)) throw DuplicateKeyError("The asset type name is already taken: " + name);
    s.typeByName.emplace(name, type);
    s.types.emplace(type, TypeInfo{std::move(name), std::move(loader)});
}

void AddBuiltInTypes(State& s) {
    AddType(s, typeid(TextAsset), "TextAsset",
            [](const AssetSource& source) { return std::make_shared<TextAsset>(source.bytes); });
    AddType(s, typeid(Template), "Template", {});
}

// The pointer leads into the entries vector, so it holds only until the next AddEntry or Reset;
// don't store it. Null when the key is unknown, and also for scene keys, which have no entry.
const Entry* FindEntry(std::string_view key) {
    auto& s = S();
    auto it = s.byKey.find(std::string(key));
    return it == s.byKey.end() ? nullptr : &s.entries[it->second];
}

// Asks Scenes afresh on each call, counting up from build index 0 until an empty key marks the
// end.
std::vector<std::string> SceneKeys() {
    std::vector<std::string> keys;
    for (int i = 0;; ++i) {
        auto key = Scenes::KeyOfBuildIndex(i);
        if (key.empty()) break;
        keys.push_back(std::move(key));
    }
    return keys;
}

bool IsSceneKey(std::string_view key) {
    auto keys = SceneKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void AddEntry(Entry entry) {
    AssetKeys::Validate(entry.key);
    auto& s = S();
    if (s.byKey.contains(entry.key) || IsSceneKey(entry.key)) {
        throw DuplicateKeyError("The asset key is already registered: '" + entry.key + "'");
    }
    // The index is taken before the push, so it is the place the entry is about to get: with 5
    // entries present the new one is number 5. The key is copied here before the entry is moved
    // away.
    s.byKey.emplace(entry.key, s.entries.size());
    s.entries.push_back(std::move(entry));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    // On POSIX systems a directory can be opened as a stream, so it is refused explicitly. An
    // empty file is no error and gives an empty vector.
    if (!in || std::filesystem::is_directory(path)) {
        throw AssetLoadError("The asset file of '" + key + "' cannot be read: " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Entry> ParseCatalogue(const std::vector<std::uint8_t>& bytes, const std::string& where) {
    std::string error;
    auto json =
        Json::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    // JSON that parses but has the wrong shape, such as a bare list, is refused too. An empty
    // entries list is accepted and adds nothing.
    if (!json || !json->is_object() || !json->contains("entries") || !(*json)["entries"].is_array()) {
        throw AssetLoadError("The asset catalogue is malformed: " + where +
                             (error.empty() ? "" : ": " + error));
    }
    std::vector<Entry> entries;
    for (const auto& item : (*json)["entries"]) {
        if (!item.is_object() || !item.contains("key") || !item["key"].is_string() ||
            !item.contains("type") || !item["type"].is_string()) {
            throw AssetLoadError("An asset catalogue entry lacks its key or type: " + where);
        }
        Entry entry;
        entry.key = item["key"].get<std::string>();
        entry.type = item["type"].get<std::string>();
        // A path that is absent or not a text falls back to the key, whereas a digest or label of
        // the wrong kind fails the whole catalogue.
        entry.path =
            item.contains("path") && item["path"].is_string() ? item["path"].get<std::string>() : entry.key;
        if (item.contains("sha256")) {
            if (!item["sha256"].is_string())
                throw AssetLoadError("An asset digest must be a text: '" + entry.key + "'");
            entry.sha256 = item["sha256"].get<std::string>();
        }
        if (item.contains("labels")) {
            if (!item["labels"].is_array())
                throw AssetLoadError("Asset labels must be a list: '" + entry.key + "'");
            for (const auto& label : item["labels"]) {
                if (!label.is_string())
                    throw AssetLoadError("Asset labels must be texts: '" + entry.key + "'");
                entry.labels.push_back(label.get<std::string>());
            }
        }
        AssetKeys::Validate(entry.key);
        AssetKeys::Validate(entry.path);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The part after the last slash, used as the root node's name: "ui/menu/Button" gives "Button",
// and a key without a slash is returned whole.
std::string LastSegment(const std::string& key) {
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

}  // namespace

namespace AssetDetail {

// An unknown lease is ignored, so releasing twice, or releasing a lease from before a Reset, does
// not lower another holder's count.
void ReleaseLease(std::uint64_t lease) {
    auto& s = S();
    auto it = s.leases.find(lease);
    if (it == s.leases.end()) return;
    const std::string key = std::move(it->second);
    s.leases.erase(it);
    auto cached = s.cache.find(key);
    if (cached != s.cache.end() && --cached->second.uses <= 0) s.cache.erase(cached);
}

}  // namespace AssetDetail

void Stowage::SetRoot(std::filesystem::path root) { S().root = std::move(root); }
std::filesystem::path Stowage::Root() { return S().root; }
bool Stowage::IsInitialized() { return S().initialized; }

Task<> Stowage::InitializeAsync(CancellationToken ct) {
    auto request = MakeRequest<void>(ct);
    Enqueue([request] {
        // A cancelled request is already done and must take nothing. Past this point the
        // cancellation hook is removed and the operation alone settles the task.
        if (request->tcs.Task().IsDone()) return;
        request->registration.Dispose();
        try {
            auto& s = S();
            if (!s.initialized) {
                // The root is read when the operation runs, not when the request was made, so a
                // SetRoot in between still counts.
                const auto path = AssetKeys::ResolveUnder(s.root, kCatalogueFile);
                auto entries = ParseCatalogue(ReadFile(path, kCatalogueFile), path.string());
                // Build-time tools list what they made in optional files of their own.
                for (const char* file : kGeneratedCatalogueFiles) {
                    const auto generated = AssetKeys::ResolveUnder(s.root, file);
                    // Only absence is tolerated: a generated file that exists but is malformed
                    // fails the whole initialization.
                    if (!std::filesystem::exists(generated)) continue;
                    auto more = ParseCatalogue(ReadFile(generated, file), generated.string());
                    std::move(more.begin(), more.end(), std::back_inserter(entries));
                }
                // All or nothing: check every key before adding any.
                std::unordered_map<std::string, int> seen;
                for (const auto& e : entries) {
                    // Catches repeats across all the files as well as clashes with C++ and scene
                    // keys. For keys a, b, a the third step counts 2 and throws while the table is
                    // still untouched.
                    if (++seen[e.key] > 1 || s.byKey.contains(e.key) || IsSceneKey(e.key)) {
                        throw DuplicateKeyError("The asset key is already registered: '" + e.key + "'");
                    }
                }
                for (auto& e : entries) AddEntry(std::move(e));
                s.initialized = true;
            }
            request->tcs.TrySetResult();
        } catch (...) {
            request->tcs.TrySetException(std::current_exception());
        }
    });
    return request->tcs.Task();
}

void Stowage::RegisterTemplate(std::string key, Template::Builder builder, std::vector<std::string> labels) {
    if (!builder) throw ArgumentError("RegisterTemplate needs a builder.");
    auto name = LastSegment(key);
    RegisterBuilderErased(
        std::move(key), typeid(Template),
        [name = std::move(name), b = std::move(builder)]() -> std::shared_ptr<Asset> {
            return std::make_shared<Template>(name, b);
        },
        std::move(labels));
}

void Stowage::RegisterBuilderErased(std::string key, std::type_index type, ErasedBuilder builder,
                                    std::vector<std::string> labels) {
    if (!builder) throw ArgumentError("RegisterBuilder needs a builder.");
    Entry entry;
    entry.key = std::move(key);
    // The type must already be named, or the entry gets an empty type name that Locate cannot
    // match. RegisterBuilder calls EnsureType first for this reason; Template is built in.
    entry.type = TypeNameOf(type);
    entry.labels = std::move(labels);
    entry.builder = std::move(builder);
    AddEntry(std::move(entry));
}

void Stowage::RegisterTypeErased(std::type_index type, std::string name, ErasedLoader loader) {
    // Locate sends this name to the scene keys, so an asset type using it could not be found.
    if (name.empty() || name == kSceneType)
        throw ArgumentError("The asset type name is reserved: '" + name + "'");
    AddType(S(), type, std::move(name), std::move(loader));
}

void Stowage::EnsureType(std::type_index type) {
    // Gives a builder-only type its demangled C++ name and no loader. This takes the type, so a
    // later RegisterType for it throws DuplicateKeyError.
    if (!S().types.contains(type)) AddType(S(), type, Demangle(type), {});
}

std::string Stowage::TypeNameOf(std::type_index type) {
    auto& s = S();
    auto it = s.types.find(type);
    return it == s.types.end() ? std::string() : it->second.name;
}

std::vector<std::string> Stowage::Keys() {
    std::vector<std::string> keys;
    for (const auto& e : S().entries) keys.push_back(e.key);
    for (auto& k : SceneKeys()) keys.push_back(std::move(k));
    return keys;
}

bool Stowage::Locate(std::string_view key, std::string_view typeName) {
    // Problem reports a bad key as text where Validate would throw. An empty type name means the
    // C++ type was never registered.
    if (!AssetKeys::Problem(key).empty() || typeName.empty()) return false;
    if (typeName == kSceneType) return IsSceneKey(key);
    const Entry* entry = FindEntry(key);
    return entry && entry->type == typeName;
}

bool Stowage::LocateAny(std::string_view key) {
    return AssetKeys::Problem(key).empty() && FindEntry(key) != nullptr;
}

// Nothing is cached or counted until the asset has been made, so a failed load leaves no trace and
// the next request tries again. The caller must pass on or release the lease it gets.
Stowage::Lease Stowage::Acquire(const std::string& key, std::type_index type, bool exactType) {
    AssetKeys::Validate(key);
    auto& s = S();
    const Entry* entry = FindEntry(key);
    if (!entry) throw InvalidKeyError("No asset is registered under the key '" + key + "'.");
    const std::string wanted = TypeNameOf(type);
    // An unnamed type (a base such as Asset) takes whatever the key holds; the caller casts.
    if (exactType && !wanted.empty() && entry->type != wanted) {
        throw InvalidKeyError("The key '" + key + "' holds a '" + entry->type + "', not a '" + wanted + "'.");
    }
    auto cached = s.cache.find(key);
    if (cached == s.cache.end()) {
        std::shared_ptr<Asset> asset;
        if (entry->builder) {
            asset = entry->builder();
        } else {
            auto typeIt = s.typeByName.find(entry->type);
            if (typeIt == s.typeByName.end() || !s.types.at(typeIt->second).loader) {
                throw AssetLoadError("No loader reads the asset type '" + entry->type + "' of '" + key +
                                     "'.");
            }
            const auto path = AssetKeys::ResolveUnder(s.root, entry->path);
            AssetSource source{key, path.string(), ReadFile(path, key), entry->sha256};
            try {
                asset = s.types.at(typeIt->second).loader(source);
            } catch (const AssetLoadError&) {
                // Passed on unchanged; other standard exceptions are wrapped below so that a
                // failed decode reaches the caller as AssetLoadError naming the key.
                throw;
            } catch (const std::exception& e) {
                throw AssetLoadError("The asset '" + key + "' cannot be decoded: " + e.what());
            }
        }
        if (!asset) throw AssetLoadError("The asset '" + key + "' could not be made.");
        asset->m_key = key;
        cached = s.cache.emplace(key, Cached{std::move(asset), 0}).first;
    }
    ++cached->second.uses;
    // Kept outside State so that Reset does not restart the numbering; an old handle's lease can
    // then never match a new one. Numbering starts at 1, leaving 0 for no lease.
    static std::uint64_t nextLease = 0;
    const std::uint64_t lease = ++nextLease;
    s.leases.emplace(lease, key);
    return {cached->second.asset, lease};
}

std::vector<std::string> Stowage::KeysWithLabel(const std::string& label, std::type_index type) {
    const std::string wanted = TypeNameOf(type);
    // Tells a label nobody carries, which throws, from one carried only by other types, which
    // gives an empty list.
    bool any = false;
    std::vector<std::string> keys;
    for (const auto& e : S().entries) {
        if (std::find(e.labels.begin(), e.labels.end(), label) == e.labels.end()) continue;
        any = true;
        if (wanted.empty() || e.type == wanted) keys.push_back(e.key);
    }
    if (!any) throw InvalidKeyError("No asset carries the label '" + label + "'.");
    return keys;
}

Task<Handle<SceneNode>> Stowage::InstantiateAsync(std::string key, SceneNode* parent,
                                                  InstantiateOptions options, CancellationToken ct) {
    auto request = MakeRequest<Handle<SceneNode>>(ct);
    Enqueue([request, key = std::move(key), parentHandle = Handle<SceneNode>(parent),
             hadParent = parent != nullptr, options] {
        if (request->tcs.Task().IsDone()) return;
        request->registration.Dispose();
        try {
            // hadParent is needed because the handle is empty both when no parent was given and
            // when the given one has since been destroyed.
            if (hadParent && (!parentHandle || parentHandle->IsMarkedForDestroy())) {
                throw InvalidOperationError("The parent of '" + key +
                                            "' was destroyed before it was instantiated.");
            }
            // Any template, also one of a registered type that derives from Template.
            auto lease = Acquire(key, typeid(Template), false);
            std::shared_ptr<Template> templ = std::dynamic_pointer_cast<Template>(lease.asset);
            if (!templ) {
                AssetDetail::ReleaseLease(lease.lease);
                throw InvalidKeyError("The key '" + key + "' holds a '" + FindEntry(key)->type + "', not a 'Template'.");
            }
            SceneNode* root = nullptr;
            try {
                root = &templ->Instantiate(parentHandle.Get(), options.worldPositionStays);
            } catch (...) {
                AssetDetail::ReleaseLease(lease.lease);
                throw;
            }
            const auto id = root->InstanceId();
            const auto generation = S().generation;
            S().instances.emplace(id, lease.lease);
            // The use is tied to the node's end, so it is returned however the instance is
            // destroyed. The values are captured by copy because the callback runs long after this
            // operation.
            root->OnEnd([id, l = lease.lease, generation] {
                if (S().generation != generation) return;
                S().instances.erase(id);
                AssetDetail::ReleaseLease(l);
            });
            request->tcs.TrySetResult(Handle<SceneNode>(root));
        } catch (...) {
            request->tcs.TrySetException(std::current_exception());
        }
    });
    return request->tcs.Task();
}

bool Stowage::ReleaseInstance(SceneNode& node) {
    auto& s = S();
    auto it = s.instances.find(node.InstanceId());
    if (it == s.instances.end()) return false;
    // Erased before Destroy so that a second call returns false. The lease itself is released by
    // the OnEnd callback, whose own erase then finds nothing.
    s.instances.erase(it);
    Destroy(node);
    return true;
}

Task<Scene> Stowage::LoadSceneAsync(std::string key, SceneMode mode, CancellationToken ct) {
    if (auto problem = AssetKeys::Problem(key); !problem.empty()) {
        auto request = MakeRequest<Scene>(ct);
        // Even a malformed key faults through the queue, so the caller never sees the task fail
        // synchronously.
        Enqueue([request, problem] {
            request->registration.Dispose();
            request->tcs.TrySetException(std::make_exception_ptr(InvalidKeyError(problem)));
        });
        return request->tcs.Task();
    }
    return Scenes::LoadSceneAsync(std::move(key), mode, ct);
}

Task<> Stowage::UnloadSceneAsync(Scene scene) { return Scenes::UnloadSceneAsync(scene); }

Task<> Stowage::UnloadUnusedAsync() {
    auto request = MakeRequest<void>({});
    Enqueue([request] {
        UnloadingUnused().Invoke();
        request->tcs.TrySetResult();
    });
    return request->tcs.Task();
}

Signal<>& UnloadingUnused() {
    // Outside the catalogue's state: the caches listening stay connected across a Reset.
    static Signal<> signal;
    return signal;
}

std::vector<AssetDiagnostic> Stowage::Diagnostics() {
    std::vector<AssetDiagnostic> list;
    for (const auto& [key, cached] : S().cache) list.push_back({key, cached.uses});
    return list;
}

int Stowage::UseCount(std::string_view key) {
    auto& cache = S().cache;
    auto it = cache.find(key);
    return it == cache.end() ? 0 : it->second.uses;
}

void Stowage::Enqueue(std::function<void()> operation) {
    // The generation is captured at posting and compared when the operation runs: one posted in
    // generation 1 is skipped if Reset has made it 2.
    FrameLoop::Post([generation = S().generation, op = std::move(operation)] {
        if (S().generation == generation) op();
    });
}

void Stowage::Reset() {
    auto& s = S();
    // Saved first because a fresh State starts again at 1, which could match operations still
    // queued from an earlier generation.
    const auto generation = s.generation + 1;
    s = State{};
    s.generation = generation;
    // The static initializer in S() runs only once, so the built-in types must be added again by
    // hand.
    AddBuiltInTypes(s);
}

}  // namespace Zelt::Engine
