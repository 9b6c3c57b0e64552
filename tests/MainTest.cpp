/*
 * Tests of the mascot scene built from a fixture pack. They cover the stacking order and idle
 * state after construction, the scene's lifetime, by-name field access, the text asset's parsing
 * rules and error messages, and the balloon's frame scripts. They also cover how an entry is split
 * into lines and paged with panel clicks, and how timer ticks, balloon frames and clicks move
 * between Idle, Talking, Paused, Finishing and Reading. Random draws are steered with
 * seedForNextDraw, and ticks and clicks are dispatched directly as events.
 */
#include "Main.h"

#include <gtest/gtest.h>

#include <functional>

#include "DocumentClass.h"
#include "TextTable.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/SimpleButton.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/events/TimerEvent.h"
#include "openfl/text/TextField.h"
#include "openfl/utils/Timer.h"
#include "runtime/Random.h"
#include "support/MascotFixtures.h"

using openfl::display::MovieClip;
using openfl::display::SimpleButton;
using runtime::Value;

namespace {

// Appended to each later line shown on the panel during a reading.
const std::string kEllipsis = "\xE2\x80\xA6";

// Seeds the random source so that its next draw below `bound` is `wanted`.
void seedForNextDraw(std::int32_t bound, std::int32_t wanted) {
  // Tries seeds 1 to 9999 and keeps the first whose first draw below `bound` equals `wanted`, then
  // seeds it again so that this draw is still the next one. Only draws through Random::below are
  // matched; any other draw the code makes first would shift the result.
  for (std::uint64_t seed = 1; seed < 10000; ++seed) {
    runtime::Random::seed(seed);
    if (runtime::Random::below(bound) != wanted) continue;
    runtime::Random::seed(seed);
    return;
  }
  // FAIL returns from this function, leaving the last seed tried in place.
  FAIL() << "no seed draws " << wanted;
}

class MainTest : public support::MascotTest {
 protected:
  // main() dereferences the fixture's document, so every accessor here needs build() first.
  Main& main() { return *document; }
  MovieClip& balloon() { return *main().SerifBox; }
  std::string panelText() { return main().txtBox->get_text().str(); }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const Value& v : main().all_line->items) out.push_back(v.toString().str());
    return out;
  }
  // Buttons are taken by index in buttonBox; a child that is not a SimpleButton gives null.
  runtime::Ref<SimpleButton> button(int index) {
    return std::dynamic_pointer_cast<SimpleButton>(main().buttonBox->getChildAt(index));
  }
  void click(const runtime::Ref<openfl::display::DisplayObject>& target) {
    // A bare click with no position, dispatched on the target itself; bubbling decides which
    // listener handles it.
    capture([&] { target->dispatchEvent(openfl::events::MouseEvent::create("click")); });
  }
  void tick(std::int32_t draw) {
    // Seeds the source so that the tick handler's draw below 10 is `draw`, then fires a timer
    // event on StageTimer as if the delay had passed.
    seedForNextDraw(10, draw);
    capture([&] { main().StageTimer->dispatchEvent(openfl::events::TimerEvent::create("timer")); });
  }
  // Plays the balloon on until it stands at `frame` or stops.
  void playBalloonTo(std::int32_t frame) {
    // Calls _enterFrame(100) at most 200 times, stopping at `frame`; a balloon that stops
    // elsewhere fails the assertion.
    for (int i = 0; i < 200 && balloon().get_currentFrame() != frame; ++i) balloon()._enterFrame(100);
    ASSERT_EQ(balloon().get_currentFrame(), frame);
  }
  // The icon's visibility stands for a reading being open.
  bool reading() { return main().txtIcon->get_visible(); }
  void expectIdleScene() {
    EXPECT_FALSE(main().txtIcon->get_visible());
    EXPECT_FALSE(main().zelvicText->get_visible());
    EXPECT_TRUE(main().buttonBox->get_visible());
    EXPECT_EQ(main().all_line->length(), 0u);
    EXPECT_EQ(main().all_count, 0);
  }
};

TEST_F(MainTest, BuildsTheSceneBottomToTopAndStartsIdle) {
  build();
  EXPECT_EQ(native->title(), "zelvic");
  // Children 1 to 4 are checked in stacking order; child 0 is not checked.
  ASSERT_EQ(main().get_numChildren(), 5);
  EXPECT_EQ(main().getChildAt(1), main().zelvicText);
  EXPECT_EQ(main().getChildAt(2), main().txtIcon);
  EXPECT_EQ(main().getChildAt(3), main().SerifBox);
  EXPECT_EQ(main().getChildAt(4), main().buttonBox);
  // A 40x30 icon in the corner of the 450x450 window.
  EXPECT_EQ(main().txtIcon->get_x(), 410);
  EXPECT_EQ(main().txtIcon->get_y(), 420);

  const char* names[] = {"Uranai", "Serif", "Song", "Story", "Ten"};
  ASSERT_EQ(main().buttonBox->get_numChildren(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(button(i)->get_name(), names[i]);
  // Five button categories plus Voice, which has no button.
  ASSERT_EQ(main().allList->length(), 6u);
  EXPECT_EQ(main().allList->get(5).text(), "Voice");

  expectIdleScene();
  EXPECT_FALSE(balloon().get_visible());
  EXPECT_TRUE(balloon().get_isPlaying());
  EXPECT_TRUE(main().StageTimer->get_running());
  EXPECT_EQ(main().StageTimer->get_delay(), 3000);
  EXPECT_EQ(panelText(), "");
  EXPECT_EQ(main().SerifTxtBox->get_text(), "symbol text");

  // One trace per entry in category order; Uranai_0 holds a line break, so its second line arrives
  // as a trace of its own.
  const std::vector<std::string> expected = {
      "Main:89: SerifBox.totalframes = 100",       "Main:133: setProperty : Uranai_0=fortune one",
      "line two",                                  "Main:133: setProperty : Uranai_1=fortune two",
      "Main:133: setProperty : Serif_0=hello",     "Main:133: setProperty : Serif_1=hi",
      "Main:133: setProperty : Song_0=la",         "Main:133: setProperty : Song_1=lala",
      "Main:133: setProperty : Story_0=once",      "Main:133: setProperty : Story_1=upon",
      "Main:133: setProperty : Ten_0=sunny",       "Main:133: setProperty : Ten_1=rainy",
      "Main:133: setProperty : Voice_0=voice line"};
  EXPECT_EQ(traces, expected);
}

// The mascot's clips, buttons and timer call it back without owning it: once
// its container lets go, the whole scene goes, though its timer still runs.
TEST_F(MainTest, TheSceneGoesWithItsContainer) {
  build();
  // Only weak references are kept, so removing the document from the root clip and dropping the
  // fixture's reference must free it, its buttons and its panel.
  runtime::Weak<DocumentClass> scene = document;
  runtime::Weak<SimpleButton> firstButton = button(0);
  runtime::Weak<MovieClip> panel = main().zelvicText;
  openfl::Lib::current->removeChild(document);
  document.reset();
  EXPECT_TRUE(scene.expired());
  EXPECT_TRUE(firstButton.expired());
  EXPECT_TRUE(panel.expired());
}

TEST_F(MainTest, FieldsAndOperationsAnswerByName) {
  build();
  Value self(document);
  EXPECT_EQ(runtime::getField(Value(document), "all_count").toInt(), 0);
  // Writing 2.9 into the integer field stores 2.
  runtime::setField(self, "all_count", Value(2.9));
  EXPECT_EQ(main().all_count, 2);
  EXPECT_EQ(runtime::getField(self, "SerifBox").as<MovieClip>(), main().SerifBox);
  EXPECT_TRUE(runtime::getField(self, "UranaiStr").isNull());
  // txtList holds each category's entry count under the category name and the entries under
  // name_index.
  EXPECT_EQ(runtime::getField(runtime::getField(self, "txtList"), "Uranai").toInt(), 2);
  EXPECT_EQ(runtime::getField(runtime::getField(self, "txtList"), "Uranai_1").text(), "fortune two");
  // The timer operations are looked up by name and called as values.
  runtime::callValue(runtime::getField(self, "StageTimerStop"), {});
  EXPECT_FALSE(main().StageTimer->get_running());
  runtime::callValue(runtime::getField(self, "StageTimerStart"), {});
  EXPECT_TRUE(main().StageTimer->get_running());
  EXPECT_TRUE(runtime::registry().findClass("DocumentClass"));
  EXPECT_EQ(runtime::registry().findClass("DocumentClass")->base()->name(), "Main");
}

TEST_F(MainTest, TheTextAssetFollowsItsStructureRules) {
  // Builds a root holding all six categories, so only Uranai's content changes from case to case.
  auto with = [](const std::string& uranai) {
    return "<all><Uranai>" + uranai +
           "</Uranai><Serif/><Song/><Story/><Ten/><Voice/></all>";
  };
  struct Case {
    const char* name;
    std::string text;
    std::string error;                 // empty: built
    std::vector<std::string> entries;  // Uranai's, when built
  };
  // An empty error means the build succeeds and Uranai's entries must match; otherwise the message
  // must match exactly. Text is kept untrimmed. CDATA may sit between blanks but not beside other
  // text or a second section. Only direct data children count, and only the first Uranai element
  // is read. References to characters XML does not allow fail with the entry's index, and a long
  // reference is cut off with "..."; inside CDATA the same text stays literal. An entry of exactly
  // kMaxEntryBytes is accepted, one byte more fails.
  const Case cases[] = {
      {"text kept as it is", with("<data>  two\nlines \n</data>"), "", {"  two\nlines \n"}},
      {"entities decoded", with("<data>a &amp; &#x3042;</data>"), "", {"a & \xE3\x81\x82"}},
      {"CDATA between blanks", with("<data>\n  <![CDATA[<b>x</b>]]>\n</data>"), "", {"<b>x</b>"}},
      {"CDATA alone", with("<data><![CDATA[ y ]]></data>"), "", {" y "}},
      {"only direct data children", with("<data>a</data><group><data>b</data></group><data>c</data>"), "", {"a", "c"}},
      {"no entries", with(""), "", {}},
      {"second category element ignored",
       "<all><Uranai><data>1</data></Uranai><Uranai><data>2</data></Uranai><Serif/><Song/><Story/><Ten/><Voice/></all>",
       "",
       {"1"}},
      {"empty data", with("<data></data>"), "data does not have data", {}},
      {"data holding an element", with("<data><b/></data>"), "data does not have data", {}},
      {"text and an element", with("<data>a<b/></data>"), "data does not only have data", {}},
      {"two CDATA sections", with("<data><![CDATA[a]]><![CDATA[b]]></data>"), "data does not only have data", {}},
      {"text around CDATA", with("<data>x<![CDATA[a]]></data>"), "data does not only have data", {}},
      {"references at XML's limits", with("<data>&#9;&#xFFFD;&#x10FFFF;</data>"), "",
       {"\t\xEF\xBF\xBD\xF4\x8F\xBF\xBF"}},
      {"a reference in CDATA is text", with("<data><![CDATA[&#0;]]></data>"), "", {"&#0;"}},
      {"NUL by reference", with("<data>ok</data><data>a&#0;b</data>"),
       "Entry Uranai_1 refers to a character XML does not allow: &#0;", {}},
      {"NUL alone", with("<data>&#x0;</data>"), "Entry Uranai_0 refers to a character XML does not allow: &#x0;", {}},
      {"a surrogate", with("<data>&#xD800;</data>"),
       "Entry Uranai_0 refers to a character XML does not allow: &#xD800;", {}},
      {"past U+10FFFF", with("<data>&#x110000;</data>"),
       "Entry Uranai_0 refers to a character XML does not allow: &#x110000;", {}},
      {"a number without end", with("<data>&#" + std::string(100, '9') + ";</data>"),
       "Entry Uranai_0 refers to a character XML does not allow: &#9999999999999999999999...", {}},
      {"a control character", with("<data>&#1;</data>"),
       "Entry Uranai_0 refers to a character XML does not allow: &#1;", {}},
      {"the longest entry", with("<data>" + std::string(TextTable::kMaxEntryBytes, 'a') + "</data>"), "",
       {std::string(TextTable::kMaxEntryBytes, 'a')}},
      {"an entry too long", with("<data>" + std::string(TextTable::kMaxEntryBytes + 1, 'a') + "</data>"),
       "Entry Uranai_0 is longer than 65536 bytes", {}},
      {"another root", "<texts><Uranai/></texts>", "Document is missing element all", {}},
      {"no Voice", "<all><Uranai/><Serif/><Song/><Story/><Ten/></all>", "all is missing element Voice", {}},
      {"no Song", "<all><Uranai/><Serif/><Story/><Ten/><Voice/></all>", "all is missing element Song", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lime::utils::Assets::reset();
    support::MascotPack pack;
    pack.text = c.text;
    EXPECT_EQ(support::raised([&] { build(pack); }), c.error.empty() ? "<nothing raised>" : c.error);
    // The document is taken from the root clip's last child even when construction raised.
    auto made = std::dynamic_pointer_cast<DocumentClass>(openfl::Lib::current->getChildAt(openfl::Lib::current->get_numChildren() - 1));
    ASSERT_TRUE(made);
    Value table = made->txtList;
    if (!c.error.empty()) {
      // The construction ended there: no idle timer.
      EXPECT_FALSE(made->StageTimer);
      continue;
    }
    ASSERT_EQ(runtime::getField(table, "Uranai").toInt(), static_cast<int>(c.entries.size()));
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(runtime::getField(table, "Uranai_" + std::to_string(i)).text(), c.entries[i]);
    }
    // The index one past the last entry reads as null.
    EXPECT_TRUE(runtime::getField(table, "Uranai_" + std::to_string(c.entries.size())).isNull());
  }
}

TEST_F(MainTest, AClipWithoutTextFieldEndsTheConstruction) {
  for (bool panel : {false, true}) {
    // With panel true, the balloon's txt is left out and the error names SerifClip; with panel
    // false, the panel's is left out and it names TextClip.
    SCOPED_TRACE(panel ? "balloon without txt" : "panel without txt");
    lime::utils::Assets::reset();
    support::MascotPack pack;
    pack.panelText = panel;
    pack.balloonText = !panel;
    const std::string error = support::raised([&] { build(pack); });
    EXPECT_EQ(error, std::string("There is no child named \"txt\" in \"zelvic:") + (panel ? "SerifClip" : "TextClip") +
                         "\"");
  }
  SCOPED_TRACE("a txt that is no text field");
  lime::utils::Assets::reset();
  support::MascotPack pack;
  // A txt child that is a shape fails the cast to a text field.
  pack.txtIsAShape = true;
  EXPECT_EQ(support::raised([&] { build(pack); }), "Invalid Cast");
}

// With 100 frames the balloon pauses at 61 and needs a second tick to play on to 100, where it
// hides. With 61 frames, 61 is also the last frame, so it hides there without pausing. In both
// cases the timer stops while the balloon talks and runs again from frame 61.
TEST_F(MainTest, BalloonScriptsPauseAtFrame61AndHideAtTheLastFrame) {
  struct Case {
    int frames;
    bool pauses;
  };
  for (const Case c : {Case{100, true}, Case{61, false}}) {
    SCOPED_TRACE(c.frames);
    lime::utils::Assets::reset();
    support::MascotPack pack;
    pack.balloonFrames = c.frames;
    build(pack);
    EXPECT_EQ(traces.front(), "Main:89: SerifBox.totalframes = " + std::to_string(c.frames));
    tick(0);
    ASSERT_TRUE(balloon().get_visible());
    ASSERT_FALSE(main().StageTimer->get_running());
    playBalloonTo(61);
    EXPECT_TRUE(main().StageTimer->get_running());
    if (c.pauses) {
      EXPECT_TRUE(balloon().get_visible());
      EXPECT_FALSE(balloon().get_isPlaying());
      tick(0);
      playBalloonTo(100);
    }
    // After hiding, the balloon is invisible and playing again.
    EXPECT_FALSE(balloon().get_visible());
    EXPECT_TRUE(balloon().get_isPlaying());
  }
}

TEST_F(MainTest, SetTextTrimsAndSplitsTheEntry) {
  build();
  struct Case {
    const char* name;
    runtime::String entry;
    std::vector<std::string> lines;
  };
  // The entry is trimmed of ASCII whitespace at both ends, then split on LF only. A CR before an
  // LF stays in its line, except at the end, where trimming removes it. An empty entry and a null
  // String each give one empty line.
  const Case cases[] = {
      {"trailing break and blanks trimmed", "first\nsecond\n \t", {"first", "second"}},
      {"one line", "  only  ", {"only"}},
      {"empty line kept", "a\n\nb", {"a", "", "b"}},
      {"CR kept before LF", "a\r\nb\r\nc\r\n", {"a\r", "b\r", "c"}},
      {"non-ASCII space kept", "\xE3\x80\x80x", {"\xE3\x80\x80x"}},
      {"empty entry", "", {""}},
      {"missing entry", runtime::String(), {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main().setText(c.entry);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(panelText(), c.lines.front());
    EXPECT_EQ(main().all_count, 1);
    EXPECT_TRUE(reading());
    EXPECT_TRUE(main().zelvicText->get_visible());
    EXPECT_FALSE(main().buttonBox->get_visible());
  }
}

TEST_F(MainTest, PanelClicksShowLaterLinesWithAnEllipsisThenReturnToIdle) {
  build();
  main().StageTimerStop();
  // Four lines, one of them empty: each click shows the next line followed by kEllipsis, so the
  // empty line shows kEllipsis alone. The click after the last line ends the reading.
  main().setText("one\n\ntwo\nthree\n");
  std::vector<std::string> shown;
  std::vector<std::string> traced;
  // Clicks on the panel's text field bubble to the panel.
  while (reading()) {
    click(main().txtBox);
    traced.insert(traced.end(), traces.begin(), traces.end());
    if (reading()) shown.push_back(panelText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{kEllipsis, "two" + kEllipsis, "three" + kEllipsis}));
  // Four clicks each log an onclick trace, and the three that move to another line also log its
  // index, giving 7.
  ASSERT_EQ(traced.size(), 7u);
  EXPECT_EQ(traced[0].rfind("Main:207: onclick:", 0), 0u) << traced[0];
  EXPECT_EQ(traced[1], "Main:213: 1///....");
  EXPECT_EQ(traced[3], "Main:213: 2///....");
  EXPECT_EQ(traced[5], "Main:213: 3///....");
  expectIdleScene();
  EXPECT_FALSE(balloon().get_visible());
  EXPECT_TRUE(main().StageTimer->get_running());

  // A one-line entry: the first panel click already ends it.
  main().setText("single");
  click(main().zelvicText);
  EXPECT_FALSE(reading());
  // In the idle states a panel click changes nothing.
  click(main().zelvicText);
  // Only the click's own trace is logged.
  EXPECT_EQ(traces.size(), 1u);
  expectIdleScene();
}

// The scene's fields written by name with a number, while reading and then
// idle: the lines read as none; the panel's icon and the balloon, gone, make
// the click or the tick that needs them raise the runtime's error.
struct FieldWrite {
  const char* field;
  // Whether a later click or tick may raise Null Object Reference after the write.
  bool mayRaise;
};

class MainFieldWriteTest : public MainTest, public ::testing::WithParamInterface<FieldWrite> {};

// Writes the number 5 into the field during a two-line reading, then clicks the panel twice and
// ticks with draws 0, 9 and 8. Any runtime error must be Null Object Reference and is allowed only
// when mayRaise. When all_line is overwritten, its lines read as none and the reading ends.
TEST_P(MainFieldWriteTest, NeverEndsTheProcess) {
  const FieldWrite& c = GetParam();
  build();
  main().StageTimerStop();
  auto panel = main().zelvicText;
  main().setText("one\ntwo");
  runtime::setField(Value(document), c.field, Value(5));
  auto attempt = [&](const std::function<void()>& action) {
    // Only runtime::Error is caught; any other exception escapes and fails the test.
    try {
      action();
    } catch (const runtime::Error& e) {
      EXPECT_TRUE(c.mayRaise) << e.value().text();
      EXPECT_EQ(e.value().text(), "Null Object Reference");
    }
  };
  attempt([&] { click(panel); });
  attempt([&] { click(panel); });
  for (std::int32_t draw : {0, 9, 8}) attempt([&] { tick(draw); });
  if (!c.mayRaise) {
    EXPECT_FALSE(reading());
    EXPECT_EQ(main().all_line->length(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, MainFieldWriteTest,
                         ::testing::Values(FieldWrite{"all_line", false}, FieldWrite{"SerifBox", true},
                                           FieldWrite{"txtIcon", true}),
                         [](const ::testing::TestParamInfo<FieldWrite>& info) { return std::string(info.param.field); });

TEST_F(MainTest, TheIconIsNotPartOfThePanel) {
  build();
  // A click on the icon is not handled by the panel: no trace, the count stays at 1 and the first
  // line remains.
  main().setText("a\nb");
  click(main().txtIcon);
  EXPECT_EQ(main().all_count, 1);
  EXPECT_EQ(panelText(), "a");
  EXPECT_TRUE(traces.empty());
}

TEST_F(MainTest, ACategoryButtonOpensAReadingOfOneOfItsEntries) {
  build();
  // Uranai has two entries, so a draw below 2 of 0 picks Uranai_0.
  seedForNextDraw(2, 0);
  click(button(0));
  ASSERT_EQ(traces.size(), 6u);  // the entry's second line is printed on a line of its own
  EXPECT_EQ(traces[0].rfind("Main:224: onclickbutton:", 0), 0u) << traces[0];
  EXPECT_EQ(traces[1], "Main:226: Uranai");
  EXPECT_EQ(traces[2], "Main:235: MaxIndex:2");
  EXPECT_EQ(traces[3], "Main:237: GetIndex:0");
  EXPECT_EQ(traces[4], "Main:239: ///fortune one");
  EXPECT_EQ(traces[5], "line two");
  EXPECT_TRUE(reading());
  EXPECT_EQ(panelText(), "fortune one");
  EXPECT_FALSE(main().buttonBox->get_visible());
  EXPECT_FALSE(main().StageTimer->get_running());
  // During a reading the balloon is reset to frame 1 and stopped.
  EXPECT_EQ(balloon().get_currentFrame(), 1);
  EXPECT_FALSE(balloon().get_isPlaying());

  // Two lines: the first click shows the second with kEllipsis, the next ends the reading and
  // restarts the timer.
  click(main().txtBox);
  EXPECT_EQ(panelText(), "line two" + kEllipsis);
  click(main().txtBox);
  expectIdleScene();
  EXPECT_TRUE(main().StageTimer->get_running());
}

// Idle, Talking, Paused, Finishing and Reading, as ticks, frames and clicks move between them.
TEST_F(MainTest, TicksFramesAndClicksMoveThroughTheStates) {
  build();
  // Checks the balloon's visibility, its playing state and the timer's running state together.
  auto expectBalloon = [&](bool visible, bool playing, bool timer) {
    EXPECT_EQ(balloon().get_visible(), visible);
    EXPECT_EQ(balloon().get_isPlaying(), playing);
    EXPECT_EQ(main().StageTimer->get_running(), timer);
  };
  // Idle: the hidden balloon plays on to frame 61 and stops there.
  playBalloonTo(61);
  expectBalloon(false, false, true);
  // Idle, r of 9: nothing.
  tick(9);
  expectBalloon(false, false, true);
  EXPECT_TRUE(traces.empty());
  // Idle, r of 8: Talking, with the "Voice" entry.
  tick(8);
  // Talking shows the balloon from frame 1, stops the timer and draws among Voice's single entry.
  expectBalloon(true, true, false);
  EXPECT_EQ(balloon().get_currentFrame(), 1);
  EXPECT_EQ(main().SerifTxtBox->get_text(), "voice line");
  EXPECT_EQ(traces, (std::vector<std::string>{"Main:235: MaxIndex:1", "Main:237: GetIndex:0",
                                              "Main:239: ///voice line"}));
  // Talking to Paused at frame 61.
  playBalloonTo(61);
  expectBalloon(true, false, true);
  // Paused to Finishing; a tick there changes nothing.
  tick(0);
  expectBalloon(true, true, true);
  tick(0);
  expectBalloon(true, true, true);
  EXPECT_TRUE(traces.empty());
  // Finishing to Idle at the last frame.
  playBalloonTo(100);
  expectBalloon(false, true, true);
  expectIdleScene();

  // Paused, then a button click: Reading.
  playBalloonTo(61);
  tick(0);
  playBalloonTo(61);
  expectBalloon(true, false, true);
  click(button(3));
  // The button click hides the balloon, stops it at frame 1 and stops the timer.
  expectBalloon(false, false, false);
  EXPECT_EQ(balloon().get_currentFrame(), 1);
  EXPECT_TRUE(reading());
  // Reading: no tick comes, and the balloon stands at frame 1.
  for (int i = 0; i < 10; ++i) balloon()._enterFrame(100);
  EXPECT_EQ(balloon().get_currentFrame(), 1);
}

TEST_F(MainTest, TheIdleTimerTicksEvery3000Milliseconds) {
  build();
  // The seed makes the tick's draw 0, which starts the balloon; 2999 ms after frame(0) nothing has
  // ticked, and one more millisecond reaches the 3000 ms delay.
  seedForNextDraw(10, 0);
  frame(0);
  capture([&] { frame(2999); });
  EXPECT_FALSE(balloon().get_visible());
  capture([&] { frame(1); });
  EXPECT_TRUE(balloon().get_visible());
  EXPECT_EQ(traces.back(), "Main:239: ///voice line");
}

TEST_F(MainTest, AnEmptyVoiceCategoryShowsAnEmptyBalloon) {
  support::MascotPack pack;
  pack.text = "<all><Uranai/><Serif/><Song/><Story/><Ten/><Voice/></all>";
  build(pack);
  tick(0);
  // With Voice empty, the balloon's text is empty and the traced entry reads null.
  EXPECT_TRUE(balloon().get_visible());
  EXPECT_EQ(main().SerifTxtBox->get_text(), "");
  EXPECT_EQ(traces.back(), "Main:239: ///null");
  // A button of a category without entries reads one empty line.
  click(button(0));
  EXPECT_EQ(lines(), std::vector<std::string>{""});
  click(main().txtBox);
  EXPECT_FALSE(reading());
}

TEST_F(MainTest, WrongValuesRaiseInvalidCast) {
  build();
  // A category missing from txtList, or one whose count is not a whole number, raises Invalid
  // Cast; 2.0 is taken as a count of 2.
  EXPECT_EQ(support::raised([&] { main().getText("Nothing"); }), "Invalid Cast");
  runtime::setField(main().txtList, "Serif", Value(2.5));
  EXPECT_EQ(support::raised([&] { main().getText("Serif"); }), "Invalid Cast");
  runtime::setField(main().txtList, "Serif", Value(2.0));
  // With a count of 2, a draw of 1 picks Serif_1, "hi".
  seedForNextDraw(2, 1);
  capture([&] { EXPECT_EQ(main().getText("Serif"), "hi"); });
  // A click that is not a button's leaves everything as it was.
  EXPECT_EQ(support::raised([&] {
              // A click whose target is not a button raises before any state changes: the timer
              // still runs and no reading opens.
              capture([&] { main().onClickButton(openfl::events::MouseEvent::create("click")); });
            }),
            "Invalid Cast");
  EXPECT_TRUE(main().StageTimer->get_running());
  EXPECT_FALSE(reading());
}

}  // namespace
