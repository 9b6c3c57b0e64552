#pragma once
// The native layer: windows, the OS event queue, frame presentation, the clock
// and the fatal-error box, behind one narrow interface. Everything above it
// (lime.ui.Window, lime.app.Application, the stage) talks to these classes
// only; no other part of the program includes SDL.
//
// Two backends implement it: SDLBackend (a real window through SDL2; SDL's
// dummy and offscreen video drivers give a window-less run of the same code)
// and HeadlessBackend (memory only, a manual clock and injected events: the
// backend of the tests). The module is linked statically into the program.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lime::_internal::backend::native {

// What a window is made with. The flags without a meaning of their own here
// are handed to SDL where SDL has them.
struct WindowConfig {
  std::string title;
  int width = 0;  // 0 or less: 800 by 600
  int height = 0;
  std::optional<int> x;  // empty: placed by the window system
  std::optional<int> y;
  bool resizable = false;
  bool borderless = false;
  bool fullscreen = false;
  bool hidden = false;
  bool maximized = false;
  bool minimized = false;
  bool alwaysOnTop = false;
  bool allowHighDPI = false;
  // Ask for an OpenGL renderer where the backend presents through one (see
  // SDLBackend::Presentation); software when false or unavailable.
  bool hardware = true;
  bool vsync = false;
  int antialiasing = 0;  // multisample count of the OpenGL context
  int colorDepth = 32;
  bool depthBuffer = false;
  bool stencilBuffer = false;
};

enum class EventType : std::uint8_t {
  MouseDown,
  MouseUp,
  MouseMove,
  MouseLeave,  // the pointer left the window
  WindowResize,
  WindowClose,
  WindowFocusIn,
  WindowFocusOut,
  WindowExpose,  // the window's content was lost and must be shown again
  KeyDown,
  KeyUp,
  TextInput,
  Quit,  // the OS asks the whole program to end
};

// Mouse buttons are numbered 0 (left), 1 (middle), 2 (right).
enum MouseButton : int { LEFT = 0, MIDDLE = 1, RIGHT = 2 };

// Key codes and modifier bits share SDL's values, so that SDL events pass
// through unchanged; the headless backend and tests use the same numbers.
namespace KeyCode {
inline constexpr std::int32_t BACKSPACE = 0x08;
inline constexpr std::int32_t TAB = 0x09;
inline constexpr std::int32_t RETURN = 0x0D;
inline constexpr std::int32_t ESCAPE = 0x1B;
inline constexpr std::int32_t NUMPAD_ENTER = 0x40000058;
inline constexpr std::int32_t F11 = 0x40000044;
}  // namespace KeyCode
namespace KeyModifier {
inline constexpr std::uint16_t SHIFT = 0x0003;
inline constexpr std::uint16_t CTRL = 0x00C0;
inline constexpr std::uint16_t ALT = 0x0300;
inline constexpr std::uint16_t META = 0x0C00;
}  // namespace KeyModifier

// One input or window event, translated from the OS into plain fields.
struct NativeEvent {
  EventType type = EventType::Quit;
  std::uint32_t windowId = 0;
  double x = 0;  // mouse position in window coordinates
  double y = 0;
  int button = 0;
  int width = 0;  // new size of a resized window
  int height = 0;
  std::int32_t keyCode = 0;
  std::uint16_t modifiers = 0;
  std::string text{};  // UTF-8 text of a TextInput event
};

enum class Cursor : std::uint8_t { Arrow, Pointer, Text, Hidden };

// A rectangle of a frame, in frame pixels.
struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A frame to show: premultiplied ARGB32 pixels, each a native-endian 32-bit
// word 0xAARRGGBB (cairo's CAIRO_FORMAT_ARGB32), rows `stride` bytes apart.
// `changed` lists the rectangles that differ from the frame presented before
// (empty: the whole frame); a window may copy and update only those.
struct FrameView {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<FrameRect> changed;
};

// A frame read back from a window, as 0xAARRGGBB words, row by row.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // The pixel at (x, y); 0 outside the frame.
  std::uint32_t at(int x, int y) const;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual std::uint32_t id() const = 0;
  virtual void setTitle(const std::string& title) = 0;
  // Size of the window's drawable area in window coordinates.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool fullscreen() const = 0;
  // Switches between full screen (the desktop's resolution) and windowed.
  virtual void setFullscreen(bool on) = 0;
  virtual void setCursor(Cursor cursor) = 0;
  // Uploads the frame and shows it, scaled to the window when sizes differ.
  // Raises an error with the system's message when the frame cannot be shown.
  virtual void present(const FrameView& frame) = 0;
  // Shows the last uploaded frame again (after the window system lost it).
  virtual void presentAgain() = 0;
  // The last uploaded frame as it stands on the window's render target.
  virtual FramePixels readFrame() = 0;
  // The presentation in use: "surface" (the window system's framebuffer),
  // an SDL renderer's name ("opengl", "software"), "headless", ...
  virtual std::string rendererName() const = 0;
};

class NativeBackend {
 public:
  virtual ~NativeBackend() = default;
  // Creates and shows a window; raises an error with the system's message on failure.
  virtual std::unique_ptr<NativeWindow> createWindow(const WindowConfig& config) = 0;
  // Takes the next pending event; false when there is none.
  virtual bool pollEvent(NativeEvent& event) = 0;
  // Milliseconds on a monotonic clock.
  virtual double now() = 0;
  // Sleeps until `deadline` (a `now()` value) or until an event arrives.
  virtual void waitUntil(double deadline) = 0;
  // Ends a waitUntil early. Callable from any thread (a worker whose result
  // waits in the main-thread queue).
  virtual void wake() = 0;
  // Whether the window system has asked the program to end (a quit, the
  // last window closed) among the events not taken yet; they stay for
  // pollEvent. Asked from long work on the loop's thread.
  virtual bool endAsked() { return false; }
  // Shows a modal error box with one OK button; false when none could be shown.
  virtual bool showErrorBox(const std::string& title, const std::string& message) = 0;
  virtual std::string name() const = 0;
};

// The backend of the process: the installed one, else an SDLBackend made on
// first use. These and showFatalError live in ProcessBackend.cpp, the one file
// that knows both the interface and the SDL backend.
NativeBackend& backend();
// Installs a backend for the rest of the process (tests install a HeadlessBackend);
// null goes back to the default. Windows of the previous backend must be gone.
void installBackend(std::unique_ptr<NativeBackend> backend);
// True when a backend has been made or installed.
bool hasBackend();

// Milliseconds since the process's first call, on the monotonic clock.
double monotonicMs();

// Writes "Error: " + `message` to standard error and shows errorBoxText(`message`)
// in an error box titled "Error" when a display is there. Works before any window exists.
void showFatalError(const std::string& message);

// The most lines, and characters on a line, that the error box shows.
inline constexpr std::size_t kErrorBoxLines = 24;
inline constexpr std::size_t kErrorBoxColumns = 120;

// `message` cut to fit the error box: a line of more than kErrorBoxColumns
// characters (UTF-8 sequences) keeps the first kErrorBoxColumns - 3 and ends
// in "...", and past kErrorBoxLines lines the last line shown is "...". The
// window system refuses a box as wide as a long message, and then shows none.
std::string errorBoxText(const std::string& message);

}  // namespace lime::_internal::backend::native
