// The variable files and the persistent file of CScriptHost. Every file is read whole, and its
// sizes, byte sum and packing are checked before anything is written to a variable; the stored
// variables are then restored as far as they fit the live table. Files are written beside the
// old one and renamed over it.
#include <cstring>

#include "base/files/file_services.h"
#include "base/files/packed_block.h"
#include "script/script_host.h"

namespace {

constexpr std::uint32_t kPersistentSelector = 1;  // the class-2 variables

std::span<const std::uint8_t> AsBytes(std::span<const std::byte> bytes) {
  // Views the same bytes without copying; the view lives only as long as the memory range it came
  // from.
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A variable given by address, with its number; nothing when it is not a live variable of `kind`.
std::optional<std::uint32_t> VariableOfKind(const ScriptVariables& variables, std::uint32_t address, std::uint8_t kind) {
  // A negative number from Find means the address names no variable.
  const std::int32_t number = variables.Find(address);
  if (number < 0 || variables.Table()[static_cast<std::uint32_t>(number)].kind != kind) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

struct LiveBlock {
  std::uint32_t address = 0;
  std::uint32_t size = 0;
};

// The live block of the variable at `address`; nothing when it is not a variable of `kind`.
std::optional<LiveBlock> LiveBlockOf(const ScriptVariables& variables, std::uint32_t address, std::uint8_t kind) {
  const std::optional<std::uint32_t> number = VariableOfKind(variables, address, kind);
  if (!number) return std::nullopt;
  // A variable of the right kind may still have no live block; that also gives nothing.
  const std::optional<std::uint32_t> block = variables.BlockOf(VariableCopy::kLive, *number);
  if (!block) return std::nullopt;
  // The size is the variable table's, the bound that ReadVariableFileInfo checks the stored sizes
  // against.
  return LiveBlock{*block, variables.Table()[*number].size};
}

// The stored size, unpacked size and stored bytes that lead a packed file or its data part.
std::optional<std::vector<std::uint8_t>> ReadPackedBlock(ByteReader& reader) {
  const std::optional<std::uint32_t> stored_size = reader.Word();
  const std::optional<std::uint32_t> unpacked_size = reader.Word();
  // Only the second word is tested, since a reader that yielded it has already yielded the first.
  if (!unpacked_size) return std::nullopt;
  const std::optional<std::span<const std::uint8_t>> stored = reader.Bytes(*stored_size);
  if (!stored) return std::nullopt;
  return UnpackBlock(*stored, *unpacked_size);
}

}  // namespace

bool CScriptHost::SetVariableFileName(const char* name) {
  // A null name leaves any earlier name in place.
  if (name == nullptr) return false;
  variable_file_name_ = name;
  return true;
}

std::optional<std::string> CScriptHost::VariableFilePath(const char* name, ScriptFileUse use) const {
  // An explicit name wins over the stored one; with neither, there is no path and callers return
  // 1.
  if (name == nullptr && !variable_file_name_) return std::nullopt;
  return ScriptFilePath(name != nullptr ? name : variable_file_name_->c_str(), use);
}

// Returns 0 when saved, 1 for no path or a failed write, 2 for a missing backup block or nothing
// to serialise, 3 for a missing live block or a failed Write, and 4 for a variable of the wrong
// kind.
std::uint32_t CScriptHost::SaveVariableFile(const char* name, std::uint32_t selector, std::uint32_t value_variable,
                                            std::uint32_t string_variable, bool from_backup) {
  const std::optional<std::string> path = VariableFilePath(name, ScriptFileUse::kWrite);
  if (!path) return 1;
  const ScriptVariables& variables = Variables();
  const VariableCopy copy = from_backup ? VariableCopy::kBackup : VariableCopy::kLive;
  std::span<const std::uint8_t> value_block;
  std::string text;
  // Variable 0 means no value block; the file then records a value size of 0.
  if (value_variable != 0) {
    const std::optional<std::uint32_t> number = VariableOfKind(variables, value_variable, 0);
    if (!number) return 4;
    const std::optional<std::uint32_t> block = variables.BlockOf(copy, *number);
    if (!block) return from_backup ? 2 : 3;
    value_block = AsBytes(Memory().Range(*block, variables.Table()[*number].size));
  }
  if (string_variable != 0) {
    const std::optional<std::uint32_t> number = VariableOfKind(variables, string_variable, 1);
    if (!number) return 4;
    const std::optional<std::uint32_t> block = variables.BlockOf(copy, *number);
    if (!block) return from_backup ? 2 : 3;
    text = std::string(TextOfField(AsBytes(Memory().Range(*block, variables.Table()[*number].size))));
  }
  // A serialised size of at most 1 is treated as nothing to save.
  if (variables.SerialisedSize(selector, from_backup) <= 1) return 2;

  ByteWriter data;
  if (variables.Write(data, selector, from_backup, false) != 0) return 3;
  const PackedBlock block = PackBlock(data.Data());
  // The layout is, in order: stored size, unpacked size, value size and bytes, text size and text
  // with its zero, selector byte, byte sum of the stored bytes, then the stored bytes. The load
  // functions read the same order.
  ByteWriter file;
  file.Word(static_cast<std::uint32_t>(block.stored.size()));
  file.Word(block.unpacked_size);
  file.Word(static_cast<std::uint32_t>(value_block.size()));
  file.Bytes(value_block);
  // The text size counts the terminating zero written after the text; an empty text is stored as
  // size 1.
  file.Word(static_cast<std::uint32_t>(text.size() + 1));
  file.Text(text);
  file.Byte(0);
  file.Byte(static_cast<std::uint8_t>(selector));
  file.Byte(ByteSum(block.stored));
  file.Bytes(block.stored);
  return SaveFileReplacing(path->c_str(), file.Data()) == 0 ? 0 : 1;
}

// Restores only the value and string parts of a file, not its variables. Returns 0 when done, 1
// when unreadable, 2 when a part is missing or cut short, and 3 when a target is of the wrong kind
// or too small.
std::uint32_t CScriptHost::ReadVariableFileInfo(const char* name, std::uint32_t value_variable,
                                                std::uint32_t string_variable) {
  constexpr std::uint32_t kMissing = 2;
  constexpr std::uint32_t kDoesNotFit = 3;
  std::optional<LiveBlock> value_block;
  std::optional<LiveBlock> string_block;
  // Both targets are resolved before the file is read, so a wrong kind fails without touching the
  // file.
  if (value_variable != 0 && !(value_block = LiveBlockOf(Variables(), value_variable, 0))) return kDoesNotFit;
  if (string_variable != 0 && !(string_block = LiveBlockOf(Variables(), string_variable, 1))) return kDoesNotFit;
  const std::optional<std::string> path = VariableFilePath(name, ScriptFileUse::kRead);
  const std::optional<std::vector<std::uint8_t>> file = path ? LoadDataFile(path->c_str()) : std::nullopt;
  if (!file) return 1;

  ByteReader reader(*file);
  // Skips the stored and unpacked sizes; the value size is the third word.
  const std::optional<std::uint32_t> value_size = reader.Skip(8) ? reader.Word() : std::nullopt;
  if (!value_size) return kMissing;
  // A wanted value stored with size 0 counts as missing; a 16-byte block accepts 1 to 16 stored
  // bytes.
  if (value_block && *value_size == 0) return kMissing;
  if (value_block && *value_size > value_block->size) return kDoesNotFit;
  const std::optional<std::span<const std::uint8_t>> value = reader.Bytes(*value_size);
  if (!value) return kMissing;
  std::optional<std::span<const std::uint8_t>> text;
  // Without a string target, the text part is never read or checked.
  if (string_block) {
    const std::optional<std::uint32_t> text_size = reader.Word();
    if (!text_size || *text_size == 0) return kMissing;
    if (*text_size > string_block->size) return kDoesNotFit;
    if (!(text = reader.Bytes(*text_size))) return kMissing;
  }
  // Writes happen only after every check has passed, so a failure leaves both variables untouched;
  // a shorter stored value overwrites just the start of its block.
  if (value_block) Memory().Write(value_block->address, value->data(), *value_size);
  if (text) Memory().Write(string_block->address, text->data(), static_cast<std::uint32_t>(text->size()));
  return 0;
}

std::uint32_t CScriptHost::LoadVariableFile(const char* name) {
  constexpr std::uint32_t kDamaged = 2;
  const std::optional<std::string> path = VariableFilePath(name, ScriptFileUse::kRead);
  const std::optional<std::vector<std::uint8_t>> file = path ? LoadDataFile(path->c_str()) : std::nullopt;
  if (!file) return 1;

  ByteReader reader(*file);
  // Each header read is gated on the one before, so a file cut anywhere in the header ends as
  // damage.
  const std::optional<std::uint32_t> stored_size = reader.Word();
  const std::optional<std::uint32_t> unpacked_size = reader.Word();
  const std::optional<std::uint32_t> value_size = unpacked_size ? reader.Word() : std::nullopt;
  const std::optional<std::uint32_t> text_size = value_size && reader.Skip(*value_size) ? reader.Word() : std::nullopt;
  if (!text_size || !reader.Skip(*text_size)) return kDamaged;
  const std::optional<std::uint8_t> selector = reader.Byte();
  const std::optional<std::uint8_t> sum = reader.Byte();
  // stored_size and selector are present whenever sum is, because both were read before it.
  const std::optional<std::span<const std::uint8_t>> stored = sum ? reader.Bytes(*stored_size) : std::nullopt;
  // The sum covers only the stored bytes and is checked before unpacking; damage in the header
  // parts is not caught by it.
  if (!stored || ByteSum(*stored) != *sum) return kDamaged;
  const std::optional<std::vector<std::uint8_t>> data = UnpackBlock(*stored, *unpacked_size);
  if (!data) return kDamaged;
  ByteReader variables(*data);
  // ReadFitting gets the selector the file was saved with; any nonzero result counts as damage.
  return Variables().ReadFitting(variables, *selector) == 0 ? 0 : kDamaged;
}

std::uint32_t CScriptHost::SavePersistentFile(const char* name) {
  const std::optional<std::string> path = VariableFilePath(name, ScriptFileUse::kWrite);
  if (!path) return 1;
  ByteWriter data;
  // Voice records come first: a count, then 6 bytes each (a volume word, then the enabled and flag
  // bytes), matching kCharacterRecordSize in LoadPersistentFile.
  data.Word(static_cast<std::uint32_t>(voices_.characters.size()));
  for (const VoiceCharacter& character : voices_.characters) {
    data.Word(character.volume);
    data.Byte(character.enabled);
    data.Byte(character.second_name_flag);
  }
  if (WriteVariables(data, kPersistentSelector, false) != 0) return 2;
  const PackedBlock block = PackBlock(data.Data());
  ByteWriter file;
  file.Word(static_cast<std::uint32_t>(block.stored.size()));
  file.Word(block.unpacked_size);
  file.Bytes(block.stored);
  return SaveChangedFileReplacing(path->c_str(), file.Data()) == 0 ? 0 : 3;
}

// Returns 0 when loaded, 1 when the file cannot be read, and 2 when it is damaged.
std::uint32_t CScriptHost::LoadPersistentFile(const char* name) {
  constexpr std::uint32_t kDamaged = 2;
  constexpr std::uint32_t kCharacterRecordSize = 6;
  const std::optional<std::string> path = VariableFilePath(name, ScriptFileUse::kRead);
  const std::optional<std::vector<std::uint8_t>> file = path ? LoadDataFile(path->c_str()) : std::nullopt;
  if (!file) return 1;
  ByteReader reader(*file);
  const std::optional<std::vector<std::uint8_t>> data = ReadPackedBlock(reader);
  if (!data) return kDamaged;

  ByteReader content(*data);
  const std::optional<std::uint32_t> count = content.Word();
  // The count is widened to 64 bits, so count * 6 cannot wrap; 3 characters need 18 bytes after
  // the count.
  if (!count || !content.Has(std::uint64_t{*count} * kCharacterRecordSize)) return kDamaged;
  // Stored settings apply only when their count matches the live table; otherwise they are skipped
  // whole, so the variables behind them are still read.
  if (*count == voices_.characters.size()) {
    for (VoiceCharacter& character : voices_.characters) {
      // These unchecked dereferences rely on the Has check above covering every record.
      character.volume = *content.Word();
      character.enabled = *content.Byte();
      character.second_name_flag = *content.Byte();
    }
  } else {
    content.Skip(std::uint64_t{*count} * kCharacterRecordSize);
  }
  // Variables that no longer fit the stored data (a patched game) keep their values.
  ReadVariables(content);
  return 0;
}

std::uint32_t CScriptHost::SavePersistentState() {
  // Returns 2 when neither a variable file nor a text log is named. Otherwise it saves the
  // persistent file first and returns its failure before touching the text log.
  if (!variable_file_name_ && !HasTextLogName()) return 2;
  if (variable_file_name_) {
    if (const std::uint32_t result = SavePersistentFile(nullptr); result != 0) return result;
  }
  return HasTextLogName() ? SaveTextLog(nullptr) : 0;
}
