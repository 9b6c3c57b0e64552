#pragma once
// The object serialization text format: the characters that open and close
// its values and the limits both sides keep. The writer (runtime::Serializer)
// and the reader (serialization::Unserializer) both use these, so that what
// one writes the other reads.

namespace runtime::serial {

// Values nest at most this deep; deeper texts fail with "Nesting too deep".
// Both sides count a name in the place of a value (a key, a class name) as
// one level, since the reader reads it as a value.
inline constexpr int MAX_DEPTH = 1000;

// The base64 alphabet of "s" runs (written without padding).
inline constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

// The character that opens each value, and the marks inside them.
namespace token {
inline constexpr char Null = 'n';
inline constexpr char True = 't';
inline constexpr char False = 'f';
inline constexpr char Zero = 'z';
inline constexpr char Int = 'i';
inline constexpr char Float = 'd';
inline constexpr char NaN = 'k';
inline constexpr char NegativeInfinity = 'm';
inline constexpr char PositiveInfinity = 'p';
inline constexpr char String = 'y';
inline constexpr char StringRef = 'R';
inline constexpr char ObjectRef = 'r';
inline constexpr char Array = 'a';
inline constexpr char NullRun = 'u';  // inside an array: a run of nulls
inline constexpr char Anon = 'o';
inline constexpr char Instance = 'c';
inline constexpr char CustomInstance = 'C';
inline constexpr char EnumByName = 'w';
inline constexpr char EnumByIndex = 'j';
inline constexpr char StringMap = 'b';
inline constexpr char IntMap = 'q';
inline constexpr char ObjectMap = 'M';
inline constexpr char List = 'l';
inline constexpr char Date = 'v';
inline constexpr char Bytes = 's';
inline constexpr char Class = 'A';
inline constexpr char Enum = 'B';
inline constexpr char Exception = 'x';
// Closes arrays, maps and lists.
inline constexpr char EndOfItems = 'h';
// Closes anonymous objects and instances.
inline constexpr char EndOfFields = 'g';
// Ends a length or count, and opens each key of an int map.
inline constexpr char Separator = ':';
}  // namespace token

}  // namespace runtime::serial
