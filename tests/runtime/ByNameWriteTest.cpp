// Walks the whole class registry: every writable field, instance or static,
// written by name with a value of every kind, then every by-name operation of
// the class called with a few argument lists. Each call returns or raises the
// runtime's error; none may end the process (a signal, or a C++ exception of
// another kind).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "lime/system/MainQueue.h"
#include "openfl/display/Sprite.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Reflection.h"
#include "support/Headless.h"

using runtime::ClassInfo;
using runtime::Function;
using runtime::Value;

namespace {

// Operations left out of the walk, by name, because ending or blocking the
// process is what they do.
struct Excluded {
  const char* cls;  // null: every class
  const char* member;
  const char* reason;
};
const Excluded kExcluded[] = {
    {nullptr, "exec", "runs the event loop until every window is closed"},
    {"lime.system.System", "exit", "ends the process"},
    {"ApplicationMain", "main", "runs the program: its window and its event loop"},
    {"ApplicationMain", "create", "runs the program's event loop, then ends the process"},
};

bool isExcluded(const ClassInfo* cls, const std::string& member) {
  for (const Excluded& e : kExcluded) {
    if (member != e.member) continue;
    if (!e.cls) return true;
    for (const ClassInfo* c = cls; c; c = c->base()) {
      if (c->name() == e.cls) return true;
    }
  }
  return false;
}

// What the walk is doing, for the report of a signal that ends it.
std::string gDoing;

extern "C" void reportSignal(int sig) {
  const char* head = "\nByNameWrite: ended by a signal while ";
  (void)!::write(2, head, std::strlen(head));
  (void)!::write(2, gDoing.data(), gDoing.size());
  (void)!::write(2, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

struct Kind {
  const char* name;
  Value value;
};

std::vector<Kind> kinds() {
  auto anon = runtime::make<runtime::Anon>();
  anon->setField("x", Value(1));
  return {
      {"null", Value()},
      {"Int", Value(3)},
      {"Float", Value(2.5)},
      {"String", Value("a")},
      {"Array", Value(runtime::make<runtime::Array>(std::vector<Value>{Value(1), Value("a")}))},
      {"anonymous object", Value(anon)},
      {"display object", Value(openfl::display::Sprite::create())},
      {"function", Value(runtime::makeFunction([](const Function::Args&) { return Value(); }))},
  };
}

// Plausible arguments: none (every one null), small frame numbers, a step's
// milliseconds, a label, and the value just written in every place.
std::vector<Function::Args> argumentLists(const Value& written) {
  auto repeat = [](const Value& v) { return Function::Args(6, v); };
  return {{}, repeat(Value(2)), repeat(Value(4)), repeat(Value(100)), repeat(Value("a")), repeat(written)};
}

// The instance the walk writes into: made by its constructor when that works
// without arguments, else blank.
runtime::Ref<runtime::Object> instanceOf(const ClassInfo* cls) {
  if (cls->hasConstructor()) {
    try {
      if (auto made = cls->construct({})) return made;
    } catch (const runtime::Error&) {
    }
  }
  return cls->createEmpty();
}

// The by-name operations of an instance: declared methods, inherited ones and
// the accessors of properties.
std::vector<std::string> operationsOf(const ClassInfo* cls) {
  std::vector<std::string> names;
  for (const std::string& name : cls->memberNames()) {
    if (cls->findMethod(name)) names.push_back(name);
  }
  for (const runtime::FieldInfo* f : cls->allFields()) {
    if (f->stored) continue;
    names.push_back("get_" + f->name);
    if (f->set) names.push_back("set_" + f->name);
  }
  return names;
}

std::vector<std::string> staticFunctionsOf(const ClassInfo* cls) {
  std::vector<std::string> names;
  for (const std::string& name : cls->staticNames()) {
    const runtime::StaticInfo* s = cls->findStatic(name);
    if (s && !s->set && !isExcluded(cls, name)) names.push_back(name);
  }
  return names;
}

class ByNameWrite : public support::HeadlessTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr int kShards = 12;

  void SetUp() override {
    support::HeadlessTest::SetUp();
    previous_ = std::signal(SIGSEGV, reportSignal);
    std::signal(SIGBUS, reportSignal);
    std::signal(SIGFPE, reportSignal);
    std::signal(SIGABRT, reportSignal);
  }
  void TearDown() override {
    std::signal(SIGSEGV, previous_);
    std::signal(SIGBUS, SIG_DFL);
    std::signal(SIGFPE, SIG_DFL);
    std::signal(SIGABRT, SIG_DFL);
    openfl::utils::Timer::stopAll();
    // Loads and preloads the walk's calls started end here, their errors
    // with them, not inside whatever test runs next in the process.
    for (bool drained = false; !drained;) {
      try {
        lime::system::drainUntilIdle();
        drained = true;
      } catch (const runtime::Error&) {
      }
    }
    support::HeadlessTest::TearDown();
  }

  // Runs one call; a runtime error is an answer like any other.
  void attempt(const std::string& what, const std::function<void()>& call) {
    gDoing = what;
    try {
      call();
    } catch (const runtime::Error&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": a C++ exception outside the runtime's errors: " << e.what();
    } catch (...) {
      ADD_FAILURE() << what << ": an exception of no known kind";
    }
  }

  void callEveryOperation(const ClassInfo* cls, const runtime::Ref<runtime::Object>& target, const Value& written,
                          const std::string& after) {
    for (const std::string& name : operationsOf(cls)) {
      if (isExcluded(cls, name)) continue;
      for (const Function::Args& args : argumentLists(written)) {
        attempt(after + ", then " + name + " with " + std::to_string(args.size()) + " x " +
                    (args.empty() ? std::string("nothing") : args[0].text()),
                [&] { runtime::callMethod(Value(target), name, args); });
      }
    }
  }

  void callEveryStatic(const ClassInfo* cls, const Value& written, const std::string& after) {
    for (const std::string& name : staticFunctionsOf(cls)) {
      for (const Function::Args& args : argumentLists(written)) {
        attempt(after + ", then static " + name, [&] { runtime::callValue(runtime::getStatic(cls, name), args); });
      }
    }
  }

  bool inShard(std::size_t index) const { return static_cast<int>(index % kShards) == GetParam(); }

 private:
  void (*previous_)(int) = SIG_DFL;
};

TEST_P(ByNameWrite, AnyKindInAnyFieldLeavesEveryOperationSafe) {
  const auto& classes = runtime::registry().classes();
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (!inShard(i)) continue;
    const ClassInfo* cls = classes[i];
    if (cls->isInterface()) continue;
    SCOPED_TRACE(cls->name());
    for (const runtime::FieldInfo* f : cls->allFields()) {
      if (!f->set) continue;
      for (const Kind& kind : kinds()) {
        const std::string after = cls->name() + "." + f->name + " written " + kind.name;
        runtime::Ref<runtime::Object> target;
        attempt("making " + cls->name(), [&] { target = instanceOf(cls); });
        if (!target) break;
        attempt(after, [&] { runtime::setField(Value(target), f->name, kind.value); });
        callEveryOperation(cls, target, kind.value, after);
      }
    }
    for (const std::string& name : cls->staticNames()) {
      const runtime::StaticInfo* s = cls->findStatic(name);
      if (!s || !s->set) continue;
      const Value saved = s->get();
      for (const Kind& kind : kinds()) {
        const std::string after = cls->name() + "." + name + " (static) written " + kind.name;
        attempt(after, [&] { s->set(kind.value); });
        callEveryStatic(cls, kind.value, after);
        runtime::Ref<runtime::Object> target;
        attempt("making " + cls->name(), [&] { target = instanceOf(cls); });
        if (target) callEveryOperation(cls, target, kind.value, after);
      }
      s->set(saved);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ByNameWrite, ::testing::Range(0, 12));

}  // namespace
