/*
 * Runs scenario bodies. RunScript walks the body byte by byte, handing text to text_ and
 * dispatching each '[' command. ExecCommand decodes a command head and its operands onto the
 * Operands stack, then runs either a core command (jump, call, return, print, preload) or an entry
 * of handlers_. command_result_ carries a handler's result or the run's stop status back to
 * RunScript, and printed text waits in pending_insert_ until it is drained before the next body
 * byte. The constructor makes the frame g_VovFrame and attaches it to the host; the destructor
 * undoes each of these only if it still points to this frame.
 */
#include "novel/frame/vov_frame.h"

#include <cstdio>

#include "base/settings/game_settings.h"
#include "novel/scenario/vov_command_record.h"
#include "platform/system/clock_tick.h"
#include "platform/system/diagnostic_log.h"

CVovFrame* g_VovFrame = nullptr;

namespace {

// Names of core commands: an absent or empty one names nothing. Copied, since a transfer may
// free the image the operand points into.
std::string NameOf(const VovOperand& operand) { return std::string(operand.text); }
// An empty name becomes null, so the calls below see no script or label at all.
const char* OrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

VovOperand VovOperandAt(std::span<const VovOperand> operands, std::size_t n) {
  // An index past the operands gives a default operand, so a command with fewer operands reads
  // default values.
  return n < operands.size() ? operands[n] : VovOperand{};
}

CVovFrame::CVovFrame(CScriptHost& host)
    : CVovVM(host),
      host_(host),
      context_(host.Memory(), host.Natives(), host.Handles()),
      expressions_(host, context_) {
  context_.SetStackSize(kContextStackWords);
  context_.SetTranslations(&host.Translations());
  context_.EnableTranslation(host.CScriptVm::Context().UsesTranslation());
  InstallHandlers();
  // This callback is cleared first thing in the destructor, so the page does not call into a frame
  // being destroyed.
  page_.SetScreenFilterEnd([this] {
    if (filter_running_) EndScreenFilter();
  });
  if (g_UserConfig != nullptr && (*g_UserConfig)[kSettingTextLogSize] != 0) {
    // The log holds one entry more than the setting: 100 gives 101. A setting of 0 leaves the
    // capacity as it was.
    text_log_.SetCapacity((*g_UserConfig)[kSettingTextLogSize] + 1);
  }
  g_VovFrame = this;
  host_.AttachFrame(this);
}

CVovFrame::~CVovFrame() {
  page_.SetScreenFilterEnd(nullptr);
  ReleaseMessageWindow();
  // A newer frame set in the meantime keeps its place.
  if (g_VovFrame == this) g_VovFrame = nullptr;
  if (host_.AttachedFrame() == this) host_.AttachFrame(nullptr);
}

void CVovFrame::SetHandler(std::uint32_t opcode, VovHandler handler) {
  // An opcode outside the table is ignored.
  if (opcode < kOpcodeCount) handlers_[opcode] = std::move(handler);
}

std::uint32_t CVovFrame::Refuse(const std::string& why) {
  plat::LogDiagnostic("scenario " + (CurrentScript() != nullptr ? CurrentScript()->Name() : std::string()) +
                      " stopped at body offset " + std::to_string(PositionOffset()) + ": " + why);
  // Refuse returns 0 as the next position, so RunScript ends the run and returns kRunStopped from
  // command_result_.
  command_result_ = kRunStopped;
  return 0;
}

std::int32_t CVovFrame::RunScript() {
  if (TransientCount() == 0) return kRunNoMainScript;
  // The ticking is held for the whole run, so g_ClockTick moves and CountUnit looks at the clock.
  const plat::ClockTicking ticking;
  for (;;) {
    if (has_pending_insert_) {
      if (pending_at_ < pending_insert_.size()) {
        const auto* text = reinterpret_cast<const std::uint8_t*>(pending_insert_.data());
        // PutChar returns the bytes it took, and the loop repeats until the whole insert is
        // drained.
        pending_at_ += text_.PutChar(std::span(text + pending_at_, pending_insert_.size() - pending_at_));
        continue;
      }
      has_pending_insert_ = false;
    }
    const std::uint32_t at = PositionOffset();
    const std::uint8_t byte = BodyByte(at);
    // A zero byte ends the body, and the run ends with 0.
    if (byte == 0) return 0;
    if (byte != '[') {
      const std::span<const std::uint8_t> body = CurrentScript()->Body();
      SetPosition(Position() + static_cast<std::uint32_t>(text_.PutChar(body.subspan(at))));
      continue;
    }
    // The stop check comes only at commands, never in plain text.
    if (StopRequested()) {
      Operands().Empty();
      return kRunStopped;
    }
    const std::uint8_t mark = BodyByte(at + 1);
    std::uint32_t next = Position() + 1;
    // "[ " is a command and "[s" a code block; any other mark skips only the '['.
    if (mark == ' ' || mark == 's') {
      next = mark == ' ' ? ExecCommand(at) : RunCodeBlock(at);
      if (next == 0) {
        Operands().Empty();
        if (mark == 's') return kRunStopped;
        // A Return with nothing to return to ends the run with 0.
        if (command_result_ == kReturnedToNothing) return 0;
        // Results below kRunStopped are reported as kRunBadHandlerResult; all others are returned
        // as they are.
        return command_result_ < kRunStopped ? kRunBadHandlerResult : command_result_;
      }
    }
    if (!SetPosition(next)) {
      Refuse("the next position lies outside the body");
      Operands().Empty();
      return kRunStopped;
    }
  }
}

bool CVovFrame::StopRequested() {
  // A lost page image stops the run at once, without an ask and without a log line.
  if (page_.PageImageLost()) return true;
  const bool by_time = stop_pacer_.CountUnit();
  // An ask comes every kCommandsPerStopCheck commands, or sooner when CountUnit says the time has
  // come. With the counter at 3, two commands run without an ask, the third asks, and the counter
  // is reset.
  if (commands_until_stop_check_ > 1 && !by_time) {
    --commands_until_stop_check_;
    return false;
  }
  commands_until_stop_check_ = kCommandsPerStopCheck;
  if (!stop_pacer_.Ask()) return false;
  application_ending_ = true;
  Refuse("the application is ending");
  return true;
}

std::uint32_t CVovFrame::ExecCommand(std::uint32_t at) {
  const std::optional<VovDecoder> decoder = Decoder(expressions_);
  const std::optional<VovCommandHead> head = ReadVovCommandHead(*decoder, at);
  if (!head) return Refuse("a command that cannot be read");
  // The next position is the body's address plus the end offset of the head.
  const std::uint32_t next = CurrentScript()->BodyAddress() + head->end;
  // A command that is not carried out is skipped without decoding its operands.
  if (!head->carried_out) return next;
  // The table has no entry past 128: such a command is refused rather than looked up.
  if (head->kind >= kOpcodeCount) return Refuse("opcode " + std::to_string(head->kind) + " has no handler");
  // The mark is released after either path. A decode failure returns without Release, and
  // RunScript empties the stack when next is 0.
  const std::size_t mark = Operands().Mark();
  if (!DecodeVovOperands(*decoder, *head, Operands())) return Refuse("operands that cannot be decoded");
  const std::span<const VovOperand> operands = Operands().From(mark);
  const std::uint32_t result = head->kind < kVovFirstOpcode ? ExecCoreCommand(head->kind, operands, next)
                                                            : RunHandler(head->kind, operands, next);
  Operands().Release(mark);
  return result;
}

std::uint32_t CVovFrame::RunHandler(std::uint32_t kind, std::span<const VovOperand> operands, std::uint32_t next) {
  // The kind is stored before the handler runs, so a handler such as CarryInText reads its own
  // opcode from command_result_.
  command_result_ = static_cast<std::int32_t>(kind);
  operand_count_ = static_cast<std::uint32_t>(operands.size());
  const std::uint32_t counter = repeat_counter_;
  // Unlike CallOpcode, a body command leaves "retVovExp" to the expressions that set it.
  command_result_ = handlers_[kind](*this, operands);
  // Only an unbroken run of skippable waits keeps the counter.
  if (repeat_counter_ == counter) repeat_counter_ = 0;
  // A handler result of 0 goes on to the next command. Any other result ends the run, and the
  // value is left in command_result_.
  return command_result_ == 0 ? next : 0;
}

std::uint32_t CVovFrame::ExecCoreCommand(std::uint32_t kind, std::span<const VovOperand> operands,
                                         std::uint32_t next) {
  command_result_ = 0;
  const VovOperand first = VovOperandAt(operands, 0);
  const std::string label = NameOf(first);
  const std::string script = NameOf(VovOperandAt(operands, 1));
  // The offset is used only when the operand is flagged as a body offset; otherwise it is 0.
  const std::uint32_t offset = first.flags == kVovBodyOffsetFlags ? first.value : 0;
  switch (kind) {
    case kVovGotoIfZero:
    case kVovGoto1:
    case kVovGoto2:
    case kVovGoto3:
      // Each of these four takes the first operand's value as the target position.
      return JumpTo(nullptr, nullptr, first.value);
    case kVovPrintNumber: {
      char number[16];
      std::snprintf(number, sizeof number, "%d", static_cast<std::int32_t>(first.value));
      // The number is printed as signed decimal: 0xFFFFFFFF becomes "-1". The break leads to the
      // pending-insert setup below the switch.
      pending_insert_ = number;
      break;
    }
    case kVovPrintString:
      pending_insert_ = std::string(first.text);
      break;
    case kVovCall:
      // Naming another script resets current_line_.
      if (!script.empty()) current_line_ = -1;
      // The call returns behind itself, so the position moves there before it is pushed.
      if (!SetPosition(next)) return Refuse("the next position lies outside the body");
      return CallTo(OrNull(script), OrNull(label), offset);
    case kVovJump:
      if (!script.empty()) current_line_ = -1;
      return JumpTo(OrNull(script), OrNull(label), offset);
    case kVovReturn: {
      current_line_ = -1;
      // An explicit body offset of 0 is passed as kBodyStart, since a plain offset of 0 is the
      // same value that stands for no offset.
      const bool body_start = first.flags == kVovBodyOffsetFlags && first.value == 0;
      const std::uint32_t position = ReturnFrom(OrNull(script), OrNull(label), body_start ? kBodyStart : offset);
      if (position == 0) command_result_ = kReturnedToNothing;
      return position;
    }
    case kVovPreload:
      PreloadScript(OrNull(label));
      return next;
    case kVovUnload:
      UnloadScript(OrNull(label));
      return next;
    default:
      return next;
  }
  // Only the two print cases reach this point, through their break.
  pending_at_ = 0;
  has_pending_insert_ = true;
  return next;
}

std::int32_t CVovFrame::CallOpcode(std::uint32_t opcode, std::span<const VovOperand> operands) {
  if (opcode >= kOpcodeCount) {
    plat::LogDiagnostic("carried command with opcode " + std::to_string(opcode) + " has no handler");
    return kRunStopped;
  }
  in_handler_ = true;
  command_result_ = handlers_[opcode](*this, operands);
  // The carried handler's result is also stored in retVovExp, which RunHandler leaves alone.
  host_.SetRetVovExp(static_cast<std::uint32_t>(command_result_));
  in_handler_ = false;
  return command_result_;
}

std::int32_t CVovFrame::SkippableWait(bool skippable, const std::function<void()>& finish,
                                      const std::function<std::int32_t()>& wait) {
  // Once a skipped wait has set the counter, each later skippable wait finishes at once and raises
  // the counter. RunHandler zeroes the counter after any handler that leaves it unchanged.
  if (skippable && repeat_counter_ != 0) {
    finish();
    ++repeat_counter_;
    return 0;
  }
  const std::int32_t result = wait();
  if (result < 0) return kRunStopped;
  // A positive result starts a run of skips with the counter at 1; a result of 0 resets the
  // counter.
  repeat_counter_ = result > 0 ? 1 : 0;
  return 0;
}

std::int32_t CVovFrame::CarryInText(std::span<const VovOperand> operands) {
  const std::vector<std::uint8_t> record = EncodeVovCommand(static_cast<std::uint32_t>(command_result_), operands);
  // A record that does not fit is logged and dropped, and the call still returns 0, so the run
  // goes on.
  if (!text_.Append(record)) {
    plat::LogDiagnostic("carried command " + std::to_string(command_result_) + " dropped: the message text is full");
  }
  return 0;
}
