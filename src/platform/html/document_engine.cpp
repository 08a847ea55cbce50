#include "platform/html/document_engine.h"

#include <atomic>
#include <optional>

#include "platform/html/loader_threads.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/unit.h"

namespace korvane {
namespace {

std::atomic<int> g_runningLoaders{0};

// One load counted among the running ones until its job ends, or until the
// job is dropped unstarted at exit.
struct CountedLoad {
  CountedLoad() { ++g_runningLoaders; }
  ~CountedLoad() { --g_runningLoaders; }
  CountedLoad(const CountedLoad&) = delete;
  CountedLoad& operator=(const CountedLoad&) = delete;
};

// What a loader thread shares with its engine: the options and the number of
// the navigation in force. Nothing of the unit.
struct LoaderShared {
  DocumentEngineOptions options;
  std::atomic<std::uint64_t> generation{0};
};

class DocumentEngine;

// Posted tasks reach the engine through this; the engine clears it when it is
// destroyed with its unit, and a late task then does nothing.
struct EngineLink {
  DocumentEngine* engine = nullptr;
};

class DocumentEngine final : public BrowserEngine {
 public:
  DocumentEngine(Unit& unit, std::shared_ptr<const DocumentEngineOptions> options)
      : unit_(unit),
        shared_(std::make_shared<LoaderShared>()),
        link_(std::make_shared<EngineLink>()),
        getObjectMessage_(unit.GetRuntime().Windows().RegisterMessage(kHtmlGetObjectMessage)) {
    shared_->options = *options;
    if (!shared_->options.fetch) {
      shared_->options.fetch = [](const net::Request& r) {
        net::Request request = r;
        request.cancel = &LoadersStopping();  // the exit does not wait for a slow server
        return net::Transfer(request);
      };
    }
    link_->engine = this;
  }

  ~DocumentEngine() override {
    link_->engine = nullptr;
    ++shared_->generation;  // a running loader stops at its next fetch, or within its render
  }

  void Navigate(const Text& address) override {
    address_ = address;
    eventAddress_.reset();
    const std::uint64_t generation = ++shared_->generation;
    MessageLoop& loop = unit_.GetRuntime().Loop();
    std::shared_ptr<EngineLink> link = link_;

    if (address == kNotConnectedAddress) {
      // The marker ends the load in progress (its result is dropped by the
      // generation check) and completes at once with an empty page.
      loop.Post([link, generation, address] {
        if (DocumentEngine* engine = Current(link, generation)) {
          engine->Complete(generation, LoadedPage{true, HtmlDocument::Blank(address), {}});
        }
      });
      return;
    }

    auto signal = std::make_shared<WorkerSignal>(loop);
    std::shared_ptr<LoaderShared> shared = shared_;
    auto counted = std::make_shared<CountedLoad>();
    RunOnLoaderThread([shared, generation, address, link, signal, counted, &loop]() mutable {
      // Superseded, its unit gone, or the process exiting.
      auto cancelled = [&] { return shared->generation.load() != generation || LoadersStopping().load(); };
      LoadedPage page = LoadPage(address, shared->options.limits, shared->options.fetch, cancelled);
      if (!cancelled()) {
        loop.Post([link, generation, page = std::move(page)]() mutable {
          if (DocumentEngine* engine = Current(link, generation)) engine->Complete(generation, std::move(page));
        });
      }
      page = LoadedPage{};
      // After the post: a waiting test clock sees the message before the end.
      signal->Signal();
      signal.reset();
      shared.reset();
      link.reset();
      counted.reset();  // the last touch of anything shared
    });
  }

  void Reload() override {
    if (address_.empty()) return;
    const Text address = address_;
    Navigate(address);
  }

  const Text& Address() const override { return eventAddress_ ? *eventAddress_ : address_; }

  std::intptr_t HandleMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
    if (message != getObjectMessage_ || !document_) return 0;
    return LresultFromObject(document_);
  }

 private:
  static DocumentEngine* Current(const std::shared_ptr<EngineLink>& link, std::uint64_t generation) {
    DocumentEngine* engine = link->engine;
    if (!engine || engine->shared_->generation.load() != generation) return nullptr;
    return engine;
  }

  // UI thread. The top document is in place before any event, so a handler of
  // a frame's event already reads the new page. A handler may navigate again
  // or destroy the unit (and this engine with it): both end the raising.
  void Complete(std::uint64_t generation, LoadedPage page) {
    document_ = page.top;
    if (!page.answered) return;  // no answer: nothing completes
    std::shared_ptr<EngineLink> link = link_;
    const bool viewer = unit_.Type() == UnitType::HtmlViewer;
    if (viewer) {
      for (LoadedFrame& frame : page.frames) {
        if (!RaiseFor(link, generation, frame.address, EventKind::DocumentComplete)) return;
      }
    }
    const Text top = address_;
    RaiseFor(link, generation, top, viewer ? EventKind::DocumentComplete : EventKind::NavigateComplete);
  }

  // Raises one event with `address` as the viewer's Address; false when the
  // navigation is over (superseded, or this engine destroyed by the handler).
  bool RaiseFor(const std::shared_ptr<EngineLink>& link, std::uint64_t generation, const Text& address,
                EventKind kind) {
    eventAddress_ = address;
    Event event;
    event.kind = kind;
    if (kind == EventKind::NavigateComplete) event.text = address;
    unit_.Raise(event);
    if (Current(link, generation) == nullptr) return false;
    eventAddress_.reset();
    return true;
  }

  Unit& unit_;
  std::shared_ptr<LoaderShared> shared_;
  std::shared_ptr<EngineLink> link_;
  const unsigned getObjectMessage_;
  Text address_;
  std::optional<Text> eventAddress_;
  std::shared_ptr<HtmlDocument> document_;
};

}  // namespace

int RunningDocumentLoaders() { return g_runningLoaders.load(); }

BrowserFactory DocumentEngineFactory(DocumentEngineOptions options) {
  auto shared = std::make_shared<const DocumentEngineOptions>(std::move(options));
  return [shared](Unit& unit) -> std::unique_ptr<BrowserEngine> {
    return std::make_unique<DocumentEngine>(unit, shared);
  };
}

}  // namespace korvane
