/*
 * Keeps inactive objects waiting in one ring buffer per kind and hands them out again instead of
 * creating new ones. Start turns the pool definitions, given or read from JSON, into filled queues
 * and remembers each kind's template. SpawnFromPool then pops an object, places, initialises and
 * activates it, while SaveObjToPool pushes it back and deactivates it. Both the initial filling
 * and later growth go through Make. The queues hold references that notice when an object is
 * destroyed, so Pop can skip dead entries.
 */
#include "core/pool/ObjectPool.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/scene/World.h"

// ------------------------------------------------------------------------------------ PoolQueue

void PoolQueue::Reserve(std::size_t capacity) {
  // Never shrinks. Returning here also means that the modulo below does not run with empty
  // storage, because count_ is then 0.
  if (capacity <= slots_.size()) return;
  std::vector<platform::Ref<PoolObjBase>> grown(capacity);
  // Unrolls the ring so that the oldest entry lands in slot 0. With 8 full slots and head_ 6,
  // slots 6, 7, 0 to 5 move to 0 to 7, and head_ can restart at 0.
  for (std::size_t i = 0; i < count_; ++i)
    grown[i] = std::move(slots_[(head_ + i) % slots_.size()]);
  slots_ = std::move(grown);
  head_ = 0;
}

void PoolQueue::Push(PoolObjBase* obj) {
  if (!obj) return;
  // Grow before computing the slot: in a full ring the tail index equals head_ and would overwrite
  // the oldest entry. It also guarantees a non-zero size for the modulo.
  if (count_ == slots_.size()) Reserve(slots_.empty() ? 8 : slots_.size() * 2);
  slots_[(head_ + count_) % slots_.size()] = obj;
  ++count_;
}

PoolObjBase* PoolQueue::Pop() {
  // Each round removes one entry, dead or alive, so the loop ends. A count_ above 0 implies that
  // there is storage, which keeps the modulo valid.
  while (count_ > 0) {
    platform::Ref<PoolObjBase>& slot = slots_[head_];
    PoolObjBase* obj = slot.Get();
    slot.Reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    if (obj) return obj;
  }
  return nullptr;
}

std::vector<PoolObjBase*> PoolQueue::Snapshot() const {
  std::vector<PoolObjBase*> out;
  // Dead entries are not filtered out: an object destroyed while waiting shows up as nullptr here
  // and still counts in Count.
  for (std::size_t i = 0; i < count_; ++i) out.push_back(slots_[(head_ + i) % slots_.size()].Get());
  return out;
}

// ----------------------------------------------------------------------------------- ObjectPool

void ObjectPool::Awake() {
  if (instance && instance.Get() != this) {
    // Start checks this flag, so a surplus pool reads no definitions and makes no objects.
    duplicate_ = true;
    GetNode().Destroy();
    return;
  }
  instance = this;
}

void ObjectPool::Start() {
  if (duplicate_) return;
  if (pools.empty()) pools = ReadPools(GetWorld().GetTemplates());
  for (const Pool& pool : pools) {
    PoolQueue queue;
    // Room for what is made now plus a burst before the storage has to grow.
    queue.Reserve(static_cast<std::size_t>(pool.size > 0 ? pool.size : 0) * 2 + 8);
    for (int i = 0; i < pool.size; ++i) {
      PoolObjBase* obj = Make(pool.tag, pool.prefab);
      // The next try would use the same template, so one failure ends the filling. The kind still
      // gets its queue, with what was made so far, and a later spawn tries the template again.
      if (!obj) break;
      queue.Push(obj);
    }
    poolDictionary[pool.tag] = std::move(queue);
    targetObjDic[pool.tag] = pool.prefab;
  }
}

PoolObjBase* ObjectPool::Make(PoolObjType tag, std::string_view prefab) {
  platform::Node* node = GetWorld().GetTemplates().Instantiate(prefab, GetNode());
  if (!node) return nullptr;  // the template registry has logged the path
  auto* obj = node->GetComponent<PoolObjBase>();
  if (!obj) {
    platform::Log::Error("Pool: template \"" + std::string(prefab) +
                         "\" has no pooled object component");
    // Removes the useless instance at once, so that it does not stay behind as a child of the
    // pool.
    node->GetWorld().DestroyImmediate(*node);
    return nullptr;
  }
  node->SetActive(false);
  // Counts only objects that were really made; nothing lowers the number, even when an object is
  // destroyed from outside.
  ++made_[tag];
  return obj;
}

PoolObjBase* ObjectPool::SpawnFromPool(PoolObjType tag, platform::Node& trans, bool setParent) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    platform::Log::Info("Pool: " + std::string(EnumName(tag)) + " does not exist");
    return nullptr;
  }
  PoolQueue& queue = it->second;
  // Empty looks at the count alone, so a queue holding only dead entries passes this test and is
  // dealt with after Pop.
  if (queue.Empty()) {
    PoolObjBase* made = Make(tag, targetObjDic[tag]);
    if (!made) return nullptr;
    queue.Push(made);
  }
  PoolObjBase* obj = queue.Pop();
  if (!obj) {
    // Every waiting object had been destroyed from outside; make one as for an empty queue.
    obj = Make(tag, targetObjDic[tag]);
    if (!obj) return nullptr;
  }
  platform::Node& node = obj->GetNode();
  // Parent first, pose second: the object ends up at the pose of trans whichever parent it has.
  if (setParent) node.SetParent(&trans, true);
  const platform::Node::Pose pose = trans.WorldPose();
  node.SetPosition(pose.position);
  node.SetEuler(pose.euler);
  // Runs while the object is still inactive, so state left from its last use is reset before it
  // becomes active.
  obj->InitObj();
  node.SetActive(true);
  return obj;
}

void ObjectPool::SaveObjToPool(PoolObjType tag, PoolObjBase& obj) {
  // The caller must pass the tag the object was spawned with, and give it back once per spawn.
  // Nothing here compares the tag with the object, and an object queued twice would be handed to
  // two users.
  poolDictionary[tag].Push(&obj);
  platform::Node& node = obj.GetNode();
  node.SetParent(&GetNode(), true);
  node.SetActive(false);
}

std::size_t ObjectPool::MadeCount(PoolObjType tag) const {
  auto it = made_.find(tag);
  return it == made_.end() ? 0 : it->second;
}

// --------------------------------------------------------------------------------- definitions

std::vector<ObjectPool::Pool> ObjectPool::ParsePools(std::string_view json, std::string_view file,
                                                     const platform::Templates& templates) {
  std::vector<Pool> result;
  const std::string where(file);
  // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) {
    platform::Log::Error(where + ": not valid JSON; no pools");
    return result;
  }
  if (!doc.is_object() || !doc.contains("pools") || !doc["pools"].is_array()) {
    platform::Log::Error(where + ": expected an object with an array \"pools\"; no pools");
    return result;
  }
  const nlohmann::json& list = doc["pools"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    const std::string at = where + ": pools[" + std::to_string(i) + "]";
    if (!entry.is_object()) {
      platform::Log::Error(at + ": expected an object; skipped");
      continue;
    }
    // The presence test must come first, because operator[] on a const JSON object requires the
    // key to exist.
    if (!entry.contains("tag") || !entry["tag"].is_number_integer()) {
      platform::Log::Error(at + ": \"tag\" must be a PoolObjType value (integer); skipped");
      continue;
    }
    const auto tagValue = entry["tag"].get<long long>();
    const auto tag = static_cast<PoolObjType>(tagValue);
    // The range is tested on the wide value, not on the enum, so a large number such as 4294967296
    // cannot be cut down to a valid tag.
    if (tagValue < 0 || tagValue > 2 || EnumName(tag).empty()) {
      platform::Log::Error(at + ": \"tag\" " + std::to_string(tagValue) +
                           " is no PoolObjType; skipped");
      continue;
    }
    if (!entry.contains("prefab") || !entry["prefab"].is_string()) {
      platform::Log::Error(at + ": \"prefab\" must be a template path (string); skipped");
      continue;
    }
    // The limit is checked before the value is narrowed to int below.
    if (!entry.contains("size") || !entry["size"].is_number_integer() ||
        entry["size"].get<long long>() < 0 || entry["size"].get<long long>() > 100000) {
      platform::Log::Error(at + ": \"size\" must be an integer from 0 to 100000; skipped");
      continue;
    }
    Pool pool;
    pool.tag = tag;
    pool.prefab = entry["prefab"].get<std::string>();
    pool.size = static_cast<int>(entry["size"].get<long long>());
    if (!templates.Has(pool.prefab)) {
      // A well-formed entry whose object is not in the game yet (its template comes with the
      // part that fires it): nothing is wrong with the file, so the player's log stays free of
      // errors. The kind simply has no pool, and a spawn of it says so.
      platform::Log::Info(at + ": template \"" + pool.prefab +
                          "\" is not registered yet; no pool of " + std::string(EnumName(tag)));
      continue;
    }
    // Only accepted entries are compared, so the first usable one wins. An entry skipped for its
    // missing template does not claim its kind, and a later entry with the same tag can still
    // supply the pool.
    bool repeated = false;
    for (const Pool& earlier : result) repeated = repeated || earlier.tag == pool.tag;
    if (repeated) {
      platform::Log::Error(at + ": a second pool of kind " + std::string(EnumName(tag)) +
                           "; skipped");
      continue;
    }
    result.push_back(std::move(pool));
  }
  return result;
}

std::vector<ObjectPool::Pool> ObjectPool::ReadPools(const platform::Templates& templates) {
  // This path serves the log messages only; LoadConfig takes the bare config name.
  const std::string file = "config/" + std::string(kConfigName) + ".json";
  std::optional<std::string> text = platform::Resources::LoadConfig(kConfigName);
  if (!text) {
    platform::Log::Error(file + ": missing; no pools");
    return {};
  }
  return ParsePools(*text, file, templates);
}
