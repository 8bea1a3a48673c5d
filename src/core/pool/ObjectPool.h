#pragma once
// Ready-made objects for what is fired often (bullets, muzzle flashes): for each PoolObjType a
// first-in first-out queue of inactive objects, made from an object template. Shooters take an
// object with SpawnFromPool and the object gives itself back with SaveObjToPool. A queue that
// runs dry grows by one object from the template; the pool never shrinks and never destroys.
// One live instance, in the first scene; a second one destroys its node without a message.
//
// Pool definitions: `pools`, set before the pool starts. Left empty, the pool reads them when it
// starts from assets/config/pools.json (so that templates registered during start-up are seen):
//   {"pools": [{"tag": 0, "prefab": "Prefabs/GameCore/Bullet", "size": 20}, ...]}
// `tag` is the PoolObjType value, `prefab` the resource path of a template registered in the
// world's Templates, `size` the objects made in advance (>= 0). A malformed entry is logged as
// an error naming the file and the entry, and skipped. A well-formed entry whose template is not
// registered (an object whose code is not in the game yet) is skipped with one
// information line naming the file and the entry: that kind has no pool until it is there.
//
// Steady state allocates nothing: a queue's storage only grows when the pool holds more objects
// of a kind than ever before. Main thread only.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/pool/PoolObjBase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
class Templates;
}  // namespace platform

// A first-in first-out queue of waiting objects on a ring buffer: push and pop never allocate
// while the count stays within the capacity reached before.
class PoolQueue final {
 public:
  void Reserve(std::size_t capacity);
  void Push(PoolObjBase* obj);
  // The oldest object still alive, or nullptr when none is left (objects destroyed while
  // waiting are dropped on the way).
  PoolObjBase* Pop();
  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::size_t Capacity() const { return slots_.size(); }
  // The waiting objects, oldest first (tests).
  std::vector<PoolObjBase*> Snapshot() const;

 private:
  std::vector<platform::Ref<PoolObjBase>> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class ObjectPool final : public platform::Component {
 public:
  // One pool definition.
  struct Pool {
    PoolObjType tag = PoolObjType::子弹;
    std::string prefab;  // resource path of the object template
    int size = 0;        // objects made in advance
  };

  // The config file of the definitions (assets/config/<name>.json).
  static constexpr std::string_view kConfigName = "pools";

  // The one instance; tests false before the first pool is created and after it is gone.
  inline static platform::Ref<ObjectPool> instance;

  std::vector<Pool> pools;
  std::map<PoolObjType, PoolQueue> poolDictionary;
  // The template of each kind, used when a queue runs dry.
  std::map<PoolObjType, std::string> targetObjDic;

  // A ready object of kind `tag` at `trans`' world position and rotation, initialised (InitObj)
  // and then activated. With `setParent` it becomes a child of `trans` (it follows the muzzle);
  // without, it stays a child of the pool. nullptr, with the information message
  // "Pool: <kind> does not exist", for a kind without a pool. The object stays owned by the pool:
  // give it back with SaveObjToPool, never destroy it.
  PoolObjBase* SpawnFromPool(PoolObjType tag, platform::Node& trans, bool setParent);
  // Gives `obj` back: it joins the end of the queue of `tag`, becomes a child of the pool
  // (keeping its world position) and is deactivated.
  void SaveObjToPool(PoolObjType tag, PoolObjBase& obj);

  // Objects of each kind the pool has made so far (waiting or in use).
  std::size_t MadeCount(PoolObjType tag) const;

  // The definitions in the JSON text `json` (named `file` in messages); malformed entries are
  // logged as errors and skipped, entries whose template `templates` does not have are noted at
  // information level and skipped.
  static std::vector<Pool> ParsePools(std::string_view json, std::string_view file,
                                      const platform::Templates& templates);
  // The definitions of assets/config/pools.json (empty, logged, when the file is missing).
  static std::vector<Pool> ReadPools(const platform::Templates& templates);

 protected:
  // Registers the instance, or destroys this node when one exists.
  void Awake() override;
  // Fills every pool, in list order, with `size` inactive objects.
  void Start() override;

 private:
  // A new inactive object of `tag` from its template under the pool, or nullptr (logged).
  PoolObjBase* Make(PoolObjType tag, std::string_view prefab);

  bool duplicate_ = false;
  std::map<PoolObjType, std::size_t> made_;
};
