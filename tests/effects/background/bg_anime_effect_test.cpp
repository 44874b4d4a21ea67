// "bg_anime" on a canvas's layer: cells read from the cell folder by the effect's own loader and
// drawn into the frame image, entries and their buffers, marks and jumps, the commands and
// queries, and the timing with and without catching up.
#include "effects/background/bg_anime_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim_file_writer.h"
#include "base/time/timer_manager.h"
#include "effects/framework/background_canvas.h"
#include "effects/framework/create_by_name.h"
#include "effects/table/builtin_effect_table.h"
#include "fake_clock.h"
#include "gfx/display/image_canvas.h"
#include "pixel/kernels/pixel_tables.h"
#include "resource/plugins/dcp_plugin_manager.h"
#include "scene/drawables/draw_layer.h"
#include "scene/drawables/draw_layer_factory.h"
#include "support/anim_test_pictures.h"
#include "support/image_host_fixture.h"

namespace {

using kvxtools::AnimFrameWords;
using kvxtools::PatternFrame;

// Cells C0 to C9 are written as files and referenced in the same order, so a cell's number is also
// its reference index. The SMALL cell follows them at index kCells.
constexpr std::int32_t kCells = 10;
constexpr std::uint16_t kFrameWidth = 8;
constexpr std::uint16_t kFrameHeight = 6;
// The small cell that the placement test puts into the frame.
constexpr std::int32_t kSmallCell = kCells;
// A record whose first word is 0xFFFFFFFF carries a command in its second word. As the tests show,
// 1 marks a place, a later 2 jumps back to it while looping, and an unlisted one such as 7 ends
// the effect.
constexpr AnimFrameWords kMark{0xFFFFFFFF, 1, 0, 0};
constexpr AnimFrameWords kJump{0xFFFFFFFF, 2, 0, 0};
constexpr AnimFrameWords kEndOfEntry = kvxtools::kEndOfEntry;

// Gives each cell a colour of its own so CellAt can tell which cell a pixel came from. The top
// byte is 0x10 times (cell + 1) and the low byte is the cell; cell 3 gives 0xFF400003 and the
// SMALL cell (10) gives 0xFFB0000A.
constexpr std::uint32_t ColourOf(std::int32_t cell) {
  return 0xFF000000u | (0x10u * static_cast<std::uint32_t>(cell + 1)) << 16 | static_cast<std::uint32_t>(cell);
}

// A cell picture of the cell's colour, as the game folder holds it.
std::string CellPicture(std::uint16_t width, std::uint16_t height, std::int32_t cell) {
  // The picture is written without the alpha byte. CellAt still compares against the full ColourOf
  // value, so the drawn frame must come out with alpha 0xFF.
  const std::vector<std::uint8_t> bytes = SolidElg(width, height, ColourOf(cell) & 0xFFFFFF);
  return std::string(bytes.begin(), bytes.end());
}

// Goes through a 32-bit value, so a negative argument arrives as its 32-bit two's complement: -1
// becomes 0xFFFFFFFF, not an all-ones pointer-sized word.
std::uintptr_t Word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Runs bg_anime on a 16x12 layer canvas whose game folder (from ImageHostTest) holds the cell
// pictures. It uses a fake clock and a timer manager that takes ownership of each effect started
// through Make.
class BgAnimeTest : public test_support::ImageHostTest {
 protected:
  static constexpr std::uint32_t kStart = 5000;
  static constexpr std::uint32_t kQueryMissing = 0xFFFFFFFF;

  void SetUp() override {
    // The base fixture comes first, since game_ is written to below. The draw layer factory is set
    // before Create so that the canvas gets a layer.
    ImageHostTest::SetUp();
    BuildPixelTables();
    g_DrawLayerFactory = &factory_;
    ASSERT_EQ(canvas_.Create(16, 12, 32, CImagePart::kLayer), 0u);
    layer_ = CanvasLayer(Part());
    ASSERT_NE(layer_, nullptr);
    clock_.SetMilliseconds(kStart);
    // Catching up is a static switch shared by every effect, so each test starts with it off
    // whatever an earlier test left.
    CatchUp(false);
    for (std::int32_t cell = 0; cell < kCells; ++cell) {
      game_.WriteFile("ANIME/C" + std::to_string(cell) + ".ELG", CellPicture(kFrameWidth, kFrameHeight, cell));
    }
    game_.WriteFile("ANIME/SMALL.ELG", CellPicture(2, 2, kSmallCell));
  }
  void TearDown() override {
    // Removing the timers deletes any running effect, which clears running_ and takes its frame
    // image off the layer. This must happen while the canvas still exists.
    timers_.RemoveAll();
    canvas_.Release();
    g_DrawLayerFactory = nullptr;
    // Turned off again so a test that switched catching up on does not leak it into the next one.
    CatchUp(false);
    ImageHostTest::TearDown();
  }

  static void CatchUp(bool on) {
    // The assist call takes a single argument, 1 to catch up and 0 not to, and answers 0 when it
    // accepts it.
    const PluginArgList args{on ? 1u : 0u};
    const PluginArgs view = args.View();
    EXPECT_EQ(CBgAnimeEffect::Assist(&view), 0);
  }

  // An animation of `entries` entries whose references are the cells C0 to C9 and SMALL.
  void UseFrames(std::vector<AnimFrameWords> frames, std::uint16_t entries = 1) {
    kvxtools::DadFileSpec spec;
    // The header's frame size, 8x6, matches the cell pictures. A spec without this header makes a
    // frame of no size, which SetupChecksItsTargetFileAndFrameSize relies on.
    spec.header = {kFrameWidth, 0, kFrameHeight, 0};
    spec.entry_count = entries;
    spec.frames = std::move(frames);
    for (std::int32_t cell = 0; cell < kCells; ++cell) spec.references.push_back({"C" + std::to_string(cell) + ".ELG"});
    spec.references.push_back({"SMALL.ELG"});
    // A fresh file replaces the one from an earlier call, so a test may call UseFrames several
    // times.
    file_ = MakeRef<CDadFile>();
    ASSERT_EQ(file_->LoadFromMemory(kvxtools::WriteDad(spec)), 0u);
  }
  // Cells 0 to 9 of 100 ms each.
  void UseTenCells() {
    std::vector<AnimFrameWords> frames;
    for (std::int32_t cell = 0; cell < kCells; ++cell) frames.push_back(PatternFrame(cell, 100));
    UseFrames(frames);
  }

  PluginArgList SetupArgs(std::int32_t entry, bool loop, bool start) const {
    // Arguments in order: the animation file, the cell folder, the entry (-1 selects none), a zero
    // word, loop and start. Each pointer is passed as an integer word.
    return {reinterpret_cast<std::uintptr_t>(file_.get()), reinterpret_cast<std::uintptr_t>("ANIME"), Word(entry), 0,
            loop ? 1u : 0u, start ? 1u : 0u};
  }
  // The effect set up on the manager, which then owns it; null (with the result) when it fails.
  CBgAnimeEffect* Make(const PluginArgList& args, std::int32_t expected = CEffect::kRunning) {
    // If Setup refuses, the unique_ptr deletes the effect here; the manager only owns effects that
    // reached kRunning.
    auto effect = std::make_unique<CBgAnimeEffect>();
    EXPECT_EQ(effect->Setup(&timers_, Part(), args.View()), expected);
    if (expected != CEffect::kRunning) return nullptr;
    // With the owner reference set, the effect clears running_ when the manager deletes it, which
    // is how the tests see it has ended.
    effect->SetOwnerReference(&running_);
    running_ = effect.get();
    return effect.release();
  }
  // Selects entry 0 and starts it.
  CBgAnimeEffect* Play(bool loop = false) { return Make(SetupArgs(0, loop, true)); }

  static std::int32_t Command(CBgAnimeEffect& effect, std::uint32_t command, std::int32_t a = 0, std::int32_t b = 0) {
    // Commands are three words: the command, then its two operands, such as the entry and frame of
    // kSelect.
    return effect.SetParam(PluginArgList{command, Word(a), Word(b)}.View());
  }
  static std::int32_t Query(CBgAnimeEffect& effect, std::uint32_t query) {
    return effect.GetParam(PluginArgList{query}.View());
  }
  // The cell the frame image shows at (x, y); -1 for none of them.
  static std::int32_t CellAt(const CBgAnimeEffect& effect, std::int32_t x = 0, std::int32_t y = 0) {
    // Reads the effect's own frame image rather than the canvas. The search runs to kSmallCell
    // inclusive so the SMALL cell is found too.
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(effect.GetFrameImage().GetRowPointer(y))[x];
    for (std::int32_t cell = 0; cell <= kSmallCell; ++cell) {
      if (ColourOf(cell) == pixel) return cell;
    }
    return -1;
  }
  void RunAt(std::uint32_t ms) {
    // The clock is moved before dispatching so that the effect reading the time during the update
    // sees the same moment as the dispatch.
    clock_.SetMilliseconds(kStart + ms);
    timers_.Dispatch(kStart + ms);
  }
  // The effects' target: the canvas's image part.
  CImagePart* Part() { return &canvas_; }
  bool ShowsFrameImage(const CBgAnimeEffect& effect) const {
    // The effect shows itself by making its frame image the layer's background; it is replaced by
    // another background when stopped.
    return LayerBackground(layer_) == &effect.GetFrameImage();
  }

  ScopedFakeClock clock_;
  CDrawLayerFactory factory_;
  CImageCanvasEx canvas_;
  CDrawLayer* layer_ = nullptr;
  CTimerManager timers_;
  RefPtr<CDadFile> file_;
  CEffect* running_ = nullptr;
};

// The effect runs through the states stopped, select to prepared, start, pause to paused, resume
// and stop. Each command given in the wrong state answers kNotInThisState without changing
// anything.
TEST_F(BgAnimeTest, CommandsAreRefusedInStatesThatDoNotAllowThem) {
  UseTenCells();
  CBgAnimeEffect* effect = Make(SetupArgs(-1, false, false));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryState), CBgAnimeEffect::kStopped);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStart), CBgAnimeEffect::kNotInThisState) << "start before select";
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kPause), CBgAnimeEffect::kNotInThisState);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 0, 3), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryState), CBgAnimeEffect::kPrepared);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryFrame), 3);
  EXPECT_FALSE(ShowsFrameImage(*effect));
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kResume), CBgAnimeEffect::kNotInThisState);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStart), 0);
  EXPECT_TRUE(ShowsFrameImage(*effect));
  EXPECT_EQ(CellAt(*effect), 3);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStart), CBgAnimeEffect::kNotInThisState) << "started already";
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kPause), 0);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kPause), CBgAnimeEffect::kNotInThisState) << "paused already";
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryState), CBgAnimeEffect::kPaused);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kResume), 0);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStopAtMark), CBgAnimeEffect::kNotInThisState) << "no mark";
  EXPECT_EQ(Command(*effect, 6), CBgAnimeEffect::kUnknownCommand);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStop), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryState), CBgAnimeEffect::kStopped);
  EXPECT_FALSE(ShowsFrameImage(*effect));
  EXPECT_EQ(Query(*effect, 6), -1);
  // A stopped animation can be selected and started again: the loader is asked anew.
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 5, 0), 0) << "entry 5 does not exist: entry 0";
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryEntry), 0);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStart), 0);
  EXPECT_EQ(CellAt(*effect), 0);

  // An effect never set up has no file, so even kSelect is refused.
  CBgAnimeEffect unset;
  EXPECT_EQ(Command(unset, CBgAnimeEffect::kSelect), CBgAnimeEffect::kNoFile);
}

// A null file, a null folder name or a null canvas are all bad arguments. A start with nothing
// selected fails the setup rather than the command.
TEST_F(BgAnimeTest, SetupChecksItsTargetFileAndFrameSize) {
  UseTenCells();
  EXPECT_EQ(Make({0, reinterpret_cast<std::uintptr_t>("ANIME")}, CBgAnimeEffect::kSetupBadArguments), nullptr);
  EXPECT_EQ(Make({reinterpret_cast<std::uintptr_t>(file_.get()), 0}, CBgAnimeEffect::kSetupBadArguments), nullptr);
  CBgAnimeEffect no_canvas;
  EXPECT_EQ(no_canvas.Setup(&timers_, nullptr, SetupArgs(0, false, false).View()), CBgAnimeEffect::kSetupBadArguments);
  EXPECT_EQ(Make(SetupArgs(-1, false, true), CBgAnimeEffect::kSetupStartFailed), nullptr) << "nothing selected";
  // A frame of no size cannot be made.
  kvxtools::DadFileSpec spec;
  spec.frames = {PatternFrame(0, 100)};
  spec.references = {{"C0.ELG"}};
  ASSERT_EQ(file_->LoadFromMemory(kvxtools::WriteDad(spec)), 0u);
  EXPECT_EQ(Make(SetupArgs(0, false, true), CBgAnimeEffect::kSetupNoFrameImage), nullptr);
  // A refused setup registers no timer and releases its reference on the file, leaving the count
  // at zero.
  EXPECT_EQ(timers_.GetCount(), 0u);
  EXPECT_EQ(file_->GetRefCount(), 0u) << "a refused effect lets go of the file";
}

// The globals are saved and restored around the test so the process-wide host and timer manager
// are left as found.
TEST_F(BgAnimeTest, MadeByNameThroughTheDrawObjectHost) {
  UseTenCells();
  CDcpPluginManager effects;
  CTcpPluginManager filters;
  RegisterSetUpEffects(effects, filters);
  CDcpPluginManager* saved_host = g_DcpHost;
  CTimerManager* saved_manager = g_PausableTimerManager;
  g_DcpHost = &effects;
  g_PausableTimerManager = &timers_;
  CEffect* slot = nullptr;
  EXPECT_EQ(CreateEffectByName(&slot, "bg_anime", Part(), SetupArgs(0, false, true).View()), kEffectCreated);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetTypeId(), kTimedTaskDrawObject);
  EXPECT_EQ(slot->GetType(), 0);
  EXPECT_EQ(LayerBackground(layer_), &static_cast<CBgAnimeEffect*>(slot)->GetFrameImage());
  // Its assist pair switches catching up.
  const PluginArgList on{1};
  const PluginArgs view = on.View();
  EXPECT_EQ(effects.FindAssistFunc("bg_anime")(&view), 0);
  EXPECT_TRUE(CBgAnimeEffect::CatchesUp());
  timers_.RemoveAll();
  // CreateEffectByName stored the effect in slot as its owner reference, so deleting it through
  // the manager clears slot.
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(LayerBackground(layer_), nullptr) << "the frame image leaves with the effect";
  g_DcpHost = saved_host;
  g_PausableTimerManager = saved_manager;
}

// Without catching up, each update moves on by at most one frame, and the new frame's 100 ms
// counts from that update. The update at 600 shows cell 1, and the one at 3600 shows cell 2 with
// cell 3 due at 3700.
TEST_F(BgAnimeTest, WithoutCatchingUpEveryLateUpdateShowsTheNextFrame) {
  UseTenCells();
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  RunAt(0);  // the clock starts
  EXPECT_EQ(CellAt(*effect), 0);
  RunAt(99);
  EXPECT_EQ(CellAt(*effect), 0);
  RunAt(600);
  EXPECT_EQ(CellAt(*effect), 1);
  RunAt(3600);
  EXPECT_EQ(CellAt(*effect), 2);
  RunAt(3699);
  EXPECT_EQ(CellAt(*effect), 2) << "the frame's time counts from the late update";
  RunAt(3700);
  EXPECT_EQ(CellAt(*effect), 3);
}

// Catching up, the update at 500 is five frames of 100 ms past the start and shows cell 5. At 3500
// the frame due at 600 is 2900 ms late, above a second. Only one frame moves on and its time
// restarts from 3500, so cell 7 is due at 3600.
TEST_F(BgAnimeTest, CatchingUpSkipsPassedFramesButForgetsADelayAboveASecond) {
  UseTenCells();
  CatchUp(true);
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  RunAt(0);
  RunAt(500);
  EXPECT_EQ(CellAt(*effect), 5) << "five frames on";
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryFrame), 5);
  RunAt(550);
  EXPECT_EQ(CellAt(*effect), 5);
  RunAt(3500);
  EXPECT_EQ(CellAt(*effect), 6) << "a delay of 3000 ms is forgotten";
  RunAt(3599);
  EXPECT_EQ(CellAt(*effect), 6) << "and the clock starts again with that frame";
  RunAt(3600);
  EXPECT_EQ(CellAt(*effect), 7);
  RunAt(4600);
  EXPECT_EQ(CellAt(*effect), 7) << "the last frame stays once the animation has ended";
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryState), CBgAnimeEffect::kStopped);
  EXPECT_TRUE(ShowsFrameImage(*effect));
}

// Each way round the loop passes a mark, two 10 ms cells and a jump. The update at 510 goes round
// about 25 times, which must not be taken for an endless loop.
TEST_F(BgAnimeTest, CatchingUpGoesRoundAMarkedLoopManyTimesInOneUpdate) {
  // Each way from a cell to the next performs few records; many of them in one update are no
  // endless loop.
  UseFrames({kMark, PatternFrame(0, 10), PatternFrame(1, 10), kJump});
  CatchUp(true);
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  RunAt(0);
  RunAt(510);
  // Frame 2 is the record of cell 1, counting the mark as frame 0.
  ASSERT_EQ(running_, effect) << "still running after 51 frames round the loop";
  EXPECT_EQ(CellAt(*effect), 1);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryFrame), 2);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryLooping), 1);
}

// A pause of all timers from 60 to 1060 moves cell 1's due time from 100 to 1100.
TEST_F(BgAnimeTest, APauseMovesTheFrameTimeByThePausedSpan) {
  UseTenCells();
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  RunAt(0);
  RunAt(60);
  clock_.SetMilliseconds(kStart + 60);
  timers_.PauseAll(-1);
  clock_.SetMilliseconds(kStart + 1060);
  timers_.ResumeAll(-1);
  RunAt(1099);
  EXPECT_EQ(CellAt(*effect), 0);
  RunAt(1100);
  EXPECT_EQ(CellAt(*effect), 1);
  // Command 3 after command 2 gives the frame its whole time again.
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kPause), 0);
  RunAt(1500);
  EXPECT_EQ(CellAt(*effect), 1);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kResume), 0);
  // After a resume the first update restarts the frame's time, as RunAt(0) does after a start.
  // Cell 2 therefore comes 100 ms after 1550, at 1650.
  RunAt(1550);
  RunAt(1649);
  EXPECT_EQ(CellAt(*effect), 1);
  RunAt(1650);
  EXPECT_EQ(CellAt(*effect), 2);
}

// Looping, the entries play one after another and entry 2 wraps back to entry 0. Every 100 ms the
// cell and entry advance together through both arrays.
TEST_F(BgAnimeTest, EntriesPlayInTurnFromTheirOwnBuffersAndLoop) {
  // Entry 1 uses its cells in another order and one twice, so that each buffer keeps its own map.
  UseFrames({PatternFrame(0, 100), PatternFrame(1, 100), kEndOfEntry, PatternFrame(5, 100), PatternFrame(4, 100),
             PatternFrame(5, 100), kEndOfEntry, PatternFrame(7, 100)},
            3);
  CBgAnimeEffect* effect = Play(true);
  ASSERT_NE(effect, nullptr);
  RunAt(0);
  const std::int32_t expected_cells[] = {0, 1, 5, 4, 5, 7, 0, 1, 5};
  const std::int32_t expected_entries[] = {0, 0, 1, 1, 1, 2, 0, 0, 1};
  for (std::size_t step = 0; step < std::size(expected_cells); ++step) {
    SCOPED_TRACE(step);
    RunAt(static_cast<std::uint32_t>(step * 100));
    EXPECT_EQ(CellAt(*effect), expected_cells[step]);
    EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryEntry), expected_entries[step]);
  }
}

// The jump returns to the mark, so cells 1 and 2 repeat until kStopAtMark. After that the jump is
// passed over once and cell 3 plays, then the animation ends.
TEST_F(BgAnimeTest, TheMarkLoopsUntilAStopAtTheMarkLetsTheJumpGoOn) {
  UseFrames({PatternFrame(0, 100), kMark, PatternFrame(1, 100), PatternFrame(2, 100), kJump, PatternFrame(3, 100)});
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMark), 1);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryLooping), 0);
  RunAt(0);
  const std::int32_t looping[] = {1, 2, 1, 2, 1};
  for (std::size_t step = 0; step < std::size(looping); ++step) {
    RunAt(static_cast<std::uint32_t>((step + 1) * 100));
    EXPECT_EQ(CellAt(*effect), looping[step]) << step;
  }
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryLooping), 1);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStopAtMark), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryLooping), 0);
  RunAt(600);
  EXPECT_EQ(CellAt(*effect), 2);
  RunAt(700);
  EXPECT_EQ(CellAt(*effect), 3) << "the jump went on";
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryLooping), 0);
  // Once the loop has been left there is no loop to stop, so kStopAtMark is refused again.
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStopAtMark), CBgAnimeEffect::kNotInThisState);
  RunAt(800);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryState), CBgAnimeEffect::kStopped);
}

// kQueryNextMark looks only at the selected entry from the current frame on; kQueryNextMarkedEntry
// looks at the entries after it. Entry 0 has no mark, entry 1 has one at frame 4 and entry 2 has
// one with no marked entry after it.
TEST_F(BgAnimeTest, MarkQueriesLookInTheEntryAndInTheEntriesAfterIt) {
  UseFrames({PatternFrame(0, 100), PatternFrame(1, 100), kEndOfEntry, PatternFrame(2, 100), kMark,
             PatternFrame(3, 100), kJump, kEndOfEntry, PatternFrame(4, 100), kMark, PatternFrame(5, 100)},
            3);
  CBgAnimeEffect* effect = Make(SetupArgs(0, false, false));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMark), -1) << "an entry without marks";
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMarkedEntry), 1);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 1, 0), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryFrame), 3);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMark), 4);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMarkedEntry), 2);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 1, 5), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMark), -1) << "past the mark";
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 2, 0), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryNextMarkedEntry), -1);
  // A frame beyond the entry selects its first frame.
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 0, 5), 0);
  EXPECT_EQ(Query(*effect, CBgAnimeEffect::kQueryFrame), 0);
}

// An unreadable record would otherwise be skipped forever, and a jump straight back to a mark
// would show no cell. In both cases Update answers kBadRecord on the first update that meets it.
TEST_F(BgAnimeTest, AMarkAndJumpWithoutACellBetweenOrAnUnknownCommandEndTheEffectInOneUpdate) {
  const std::vector<AnimFrameWords> endless = {PatternFrame(0, 100), kMark, kJump, PatternFrame(1, 100)};
  const std::vector<AnimFrameWords> unknown = {PatternFrame(0, 100), {0xFFFFFFFF, 7, 0, 0}, PatternFrame(1, 100)};
  for (const auto& frames : {endless, unknown}) {
    SCOPED_TRACE(frames.size());
    UseFrames(frames);
    CBgAnimeEffect* effect = Play();
    ASSERT_NE(effect, nullptr);
    RunAt(0);
    // A non-zero result makes the manager delete the effect, which takes its frame image along.
    EXPECT_EQ(effect->Update(kStart + 100), CBgAnimeEffect::kBadRecord);
    timers_.RemoveAll();
    EXPECT_EQ(running_, nullptr);
    EXPECT_EQ(LayerBackground(layer_), nullptr);
  }
}

// The third word's low and high halves give the x and y of the cell's top-left corner. The 2x2
// SMALL cell at (3, 2) covers (3, 2) to (4, 3), and the earlier cell 0 stays around it.
TEST_F(BgAnimeTest, ACellIsPlacedAtTheLowAndHighHalvesOfTheThirdWord) {
  UseFrames({PatternFrame(0, 100), PatternFrame(kSmallCell, 100, 3, 2), PatternFrame(kSmallCell, 100, 0, 0)});
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  RunAt(0);
  RunAt(100);
  EXPECT_EQ(CellAt(*effect, 3, 2), kSmallCell);
  EXPECT_EQ(CellAt(*effect, 4, 3), kSmallCell);
  EXPECT_EQ(CellAt(*effect, 2, 2), 0) << "the earlier frame stays around the cell";
  EXPECT_EQ(CellAt(*effect, 5, 4), 0);
}

// C1 is not a picture. While playing, its frame is passed over and cell 0 stays until cell 2
// draws; starting on that frame directly fails with kFrameNotShown.
TEST_F(BgAnimeTest, AMissingCellFailsTheStartAndLeavesTheFrameWhilePlaying) {
  UseFrames({PatternFrame(0, 100), PatternFrame(1, 100), PatternFrame(2, 100)});
  game_.WriteFile("ANIME/C1.ELG", "not a picture");
  CBgAnimeEffect* effect = Play();
  ASSERT_NE(effect, nullptr);
  RunAt(0);
  RunAt(100);
  EXPECT_EQ(CellAt(*effect), 0);
  RunAt(200);
  EXPECT_EQ(CellAt(*effect), 2);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kSelect, 0, 1), 0);
  EXPECT_EQ(Command(*effect, CBgAnimeEffect::kStart), CBgAnimeEffect::kFrameNotShown);
}

}  // namespace
