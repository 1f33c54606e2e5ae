#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace qz {

/// A public member that an application assigns any callable to: `Event<TObject*, int>`, or `Event<bool(int)>` where
/// the handler answers. Firing an unassigned event does nothing and answers a zero value.
///
/// A handler may reassign its event or destroy the event's owner. Assign before other threads start firing.
template <class... Parameters>
class Event : public Event<void(Parameters...)> {
 public:
  using Event<void(Parameters...)>::Event;
};

template <class Result, class... Parameters>
class Event<Result(Parameters...)> {
 public:
  using Signature = Result(Parameters...);

  Event() = default;
  Event(std::nullptr_t) {}
  template <class Handler>
  Event(Handler handler) requires(!std::is_base_of_v<Event, Handler> &&
                                  std::is_invocable_r_v<Result, Handler&, Parameters...>) {
    if (std::function<Signature> function = std::move(handler)) {
      FHandler = std::make_shared<const std::function<Signature>>(std::move(function));
    }
  }

  explicit operator bool() const { return FHandler != nullptr; }

  Result operator()(Parameters... arguments) const {
    const auto handler = FHandler;
    if (!handler) return Result();
    return (*handler)(std::forward<Parameters>(arguments)...);
  }

 private:
  std::shared_ptr<const std::function<Signature>> FHandler;
};

}  // namespace qz
