#pragma once
// Typed entity handles. An entity is a value of type T owned by the App's entity store;
// a strong Handle keeps it alive, a WeakHandle does not. Handles are cheap to copy.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace tovra_core::runtime {

using EntityId = std::uint64_t;

namespace detail {

struct CellBase {
  explicit CellBase(EntityId id) : id(id) {}
  virtual ~CellBase() = default;
  EntityId id;
  bool leased = false;  // true while the entity is out of the store for an update
};

template <class T>
struct Cell final : CellBase {
  using CellBase::CellBase;
  std::optional<T> value;
};

}  // namespace detail

template <class T>
class WeakHandle;

// A strong handle: an entity id plus a keep-alive reference.
template <class T>
class Handle {
 public:
  Handle() = default;
  EntityId id() const { return cell_ ? cell_->id : 0; }
  explicit operator bool() const { return cell_ != nullptr; }
  WeakHandle<T> downgrade() const;
  friend bool operator==(const Handle& a, const Handle& b) { return a.cell_ == b.cell_; }

 private:
  friend class App;
  friend class WeakHandle<T>;
  explicit Handle(std::shared_ptr<detail::Cell<T>> cell) : cell_(std::move(cell)) {}
  std::shared_ptr<detail::Cell<T>> cell_;
};

// A weak handle: does not keep the entity alive; `upgrade` gives a strong handle while
// the entity still exists.
template <class T>
class WeakHandle {
 public:
  WeakHandle() = default;
  EntityId id() const { return id_; }
  std::optional<Handle<T>> upgrade() const {
    if (auto cell = cell_.lock()) return Handle<T>(std::move(cell));
    return std::nullopt;
  }

 private:
  friend class Handle<T>;
  WeakHandle(std::weak_ptr<detail::Cell<T>> cell, EntityId id) : cell_(std::move(cell)), id_(id) {}
  std::weak_ptr<detail::Cell<T>> cell_;
  EntityId id_ = 0;
};

template <class T>
WeakHandle<T> Handle<T>::downgrade() const {
  return WeakHandle<T>(cell_, id());
}

}  // namespace tovra_core::runtime
