#pragma once
// Reads one value from the object serialization text format (the asset lists
// of manifests, symbol libraries). See Unserializer.cpp for the format.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"


namespace serialization {

class Unserializer : public runtime::Object {
 public:
  // Values nested deeper than this, directly or through back-references,
  // fail with "Nesting too deep at position " + the position.
  static constexpr int MAX_DEPTH = 1000;
  // The memory one reader may spend beyond what its text pays for, in bytes.
  // Every value costs at least a byte of text except the nulls of "u" runs,
  // which cost their slots: past the budget a run fails with "Too many nulls
  // at position " + the position. 128 MiB holds some 5 million nulls.
  static constexpr std::int64_t MEMORY_BUDGET = std::int64_t{128} << 20;
  // The member a class answers to read its own content after "C".
  static constexpr std::string_view CUSTOM_READER = "hxUnserialize";

  static runtime::Ref<Unserializer> create(const runtime::String& buf);
  // A new reader over `text`, then its unserialize().
  static runtime::Value run(const runtime::String& text);
  static runtime::Ref<runtime::IntArray> initCodes();

  void setResolver(const runtime::Value& r);
  runtime::Value getResolver() const { return resolver; }
  runtime::Value unserialize();
  std::int32_t readDigits();
  double readFloat();
  void unserializeObject(const runtime::Value& o);
  runtime::Value unserializeEnum(const runtime::Value& edecl, const runtime::String& tag);

  // Empties every container and instance in the object cache that `keep` does
  // not reach, so that cycles among them can be freed. Done on every failed
  // read; a caller holding a cyclic result may call it when done with it.
  void releaseValues(const runtime::Value& keep);

  runtime::String buf;
  std::int32_t pos = 0;
  std::int32_t length = 0;
  runtime::Ref<runtime::Array> cache;
  runtime::Ref<runtime::Array> scache;
  runtime::Value resolver;

  static runtime::Value DEFAULT_RESOLVER;
  static runtime::String BASE64;
  static runtime::Ref<runtime::IntArray> CODES;

  static void registerClass();

 private:
  // What a value read reaches: the height of the longest path of objects
  // from it (0 for scalars), the lowest open container it refers back to, and
  // the highest value it holds that is tied to no open container.
  struct Reach {
    static constexpr std::uint32_t kFree = UINT32_MAX;  // tied to no open container
    std::uint32_t height = 0;
    std::uint32_t outside = 0;
    std::uint32_t tie = kFree;
    void add(const Reach& r) {
      height = std::max(height, r.height);
      outside = std::max(outside, r.tie == kFree ? r.height : r.outside);
      tie = std::min(tie, r.tie);
    }
  };
  // Per object-cache slot: its height and `outside`, and whether it is still
  // being read, finished, or finished but tied to the open container `link`.
  // Heights never pass MAX_DEPTH, so they fit in 16 bits.
  struct Slot {
    static constexpr std::uint32_t kOpen = UINT32_MAX;
    static constexpr std::uint32_t kDone = UINT32_MAX - 1;
    std::uint16_t height;
    std::uint16_t outside;
    std::uint32_t link;
  };
  static_assert(MAX_DEPTH <= UINT16_MAX);

  // Positions stay within 32 bits, as the by-name `pos` and `length` are.
  static constexpr std::int64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

  runtime::Value read();
  template <class Put>
  bool takeNumber(Put put);
  runtime::Value readToken(int c, std::int32_t p);
  // The byte at `p`; 0 outside the text.
  int at(std::int64_t p) const {
    const std::string& s = buf.str();
    return p >= 0 && static_cast<std::uint64_t>(p) < s.size() ? static_cast<unsigned char>(s[static_cast<std::size_t>(p)])
                                                               : 0;
  }
  void advance(std::int64_t n) { pos = static_cast<std::int32_t>(std::min(pos + n, kMaxPosition)); }
  // The end of the bytes a length may cover: the text's length, and never past the string.
  std::int64_t limit() const { return std::min<std::int64_t>(length, static_cast<std::int64_t>(buf.size())); }
  [[noreturn]] void fail(const runtime::String& message) const;
  [[noreturn]] void tooDeep() const;

  // A class or enum name: the string-cache entry it refers to, or -1 and the
  // name as given. The entry's string is taken (into `given`) before anything
  // else may change the cache.
  struct Name {
    std::ptrdiff_t entry = -1;
    runtime::String given;
  };
  runtime::String readName();
  Name readTypeName();
  const runtime::String& nameText(Name& name);
  std::ptrdiff_t readStringReference();
  runtime::Value readString();
  runtime::Value readBytes();
  runtime::Value readDate();
  runtime::Value readArray();
  runtime::Value readStringMap();
  runtime::Value readIntMap();
  runtime::Value readObjectMap();
  runtime::Value readList();
  runtime::Value readInstance(bool custom);
  runtime::Value readEnum(const runtime::EnumInfo* e, int index, const runtime::String& tag);
  Reach readFields(const runtime::Value& target);
  const runtime::FieldInfo* readFieldKey(const runtime::ClassInfo* cls, runtime::String& name);
  int readConstructorName(const runtime::EnumInfo* e, runtime::String& name);
  const runtime::ClassInfo* resolveClass(Name& name);
  const runtime::EnumInfo* resolveEnum(Name& name);
  runtime::Value askResolver(std::string_view member, const runtime::String& name);
  runtime::Value callResolver(const runtime::Function& fn, const runtime::String& name);
  template <class Call>
  runtime::Value withNameArg(const runtime::String& name, Call call);
  // Registry and Nothing: the two resolvers of this package. Fields: an
  // anonymous object, whose members are its fields.
  enum class ResolverKind { Registry, Nothing, Fields, ByName };
  ResolverKind resolverKind();
  template <class Answer>
  struct PureMember;
  template <class Answer, class Interpret>
  bool askPure(PureMember<Answer>& member, Name& name, Answer& answer, Interpret interpret);

  std::size_t addCache(const runtime::Ref<runtime::Object>& o);
  void finish(std::size_t slot, Reach content);
  static Slot slot16(std::uint32_t height, std::uint32_t outside, std::uint32_t link);
  Reach reachOf(std::size_t slot);
  std::uint32_t tieOf(std::uint32_t slot);
  runtime::Array& objects();
  void releaseFrom(std::size_t first, const runtime::Value& keep);

  int depth_ = 0;
  Reach last_;    // of the value read last
  Reach custom_;  // of the values an instance read through this reader after "C"
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> members_;  // finished slots still tied, in finishing order
  std::int64_t spent_ = 0;  // of MEMORY_BUDGET
  // Items of the arrays being read, innermost last: an array takes its items in
  // one exact allocation when it ends.
  std::vector<runtime::Value> items_;
  // What a string-cache entry named last for one class or enum, by entry
  // index: instances of a class name their fields, and values of an enum
  // their constructors, with the same few entries again and again.
  template <class Owner, class Answer>
  struct NameMemo {
    runtime::String name;  // the entry itself, which also keeps its identity unique
    const Owner* owner = nullptr;
    Answer answer{};
  };
  template <class Owner, class Answer, class Find>
  static Answer remembered(std::vector<NameMemo<Owner, Answer>>& memos, std::size_t entry,
                           const runtime::String& name, const Owner* owner, Find find);
  std::vector<NameMemo<runtime::ClassInfo, const runtime::FieldInfo*>> fieldMemo_;  // null: not writable
  std::vector<NameMemo<runtime::EnumInfo, int>> constructorMemo_;                   // -1: none
  // The resolver object last asked and what it is: the resolver can be
  // replaced by name at any time, so this is checked on each use.
  runtime::Ref<runtime::Object> seenResolver_;
  ResolverKind seenKind_ = ResolverKind::ByName;
  // The answers of a pure function a resolver of fields holds as one member,
  // by string-cache entry as field keys are; `held` keeps the function they
  // are for alive, so that no other can take its address.
  template <class Answer>
  struct PureMember {
    std::string_view name;
    runtime::Ref<runtime::Object> held;
    std::vector<NameMemo<runtime::Function, Answer>> memos;
  };
  PureMember<const runtime::ClassInfo*> classMember_{"resolveClass", nullptr, {}};
  PureMember<const runtime::EnumInfo*> enumMember_{"resolveEnum", nullptr, {}};
  // The argument list of resolver calls, kept between calls, and whether a
  // call is under way.
  runtime::Function::Args nameArg_;
  bool askingResolver_ = false;
};

}  // namespace serialization
