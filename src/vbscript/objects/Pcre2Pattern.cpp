/*
 * Compiles a pattern once with PCRE2 in 16-bit mode, tries JIT compilation, and builds a match
 * context, a JIT stack and a match-data block that every match() reuses. The Free deleters release
 * each PCRE2 object through its unique_ptr member. Compilation, allocation and matching failures
 * become script errors through raiseError.
 */
#include "vbscript/objects/Pcre2Pattern.h"

#include "vbscript/ScriptError.h"

// This must come before <pcre2.h> so the unsuffixed PCRE2 names resolve to the 16-bit library that
// reads QString's UTF-16 units.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace vbs {

namespace {

// The JIT code's stack starts small and grows as deep backtracking needs it.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMost = 1024 * 1024;

// Passes a newly created PCRE2 object through, raising out of memory when creation returned null.
template <typename T>
T *required(T *made)
{
    if (!made)
        raiseError(ErrorCode::OutOfMemory);
    return made;
}

[[noreturn]] void raiseMatchFailure(int result)
{
    // Every failure other than PCRE2_ERROR_NOMEMORY is reported as out of stack space, including a
    // JIT stack or match limit being reached.
    raiseError(result == PCRE2_ERROR_NOMEMORY ? ErrorCode::OutOfMemory : ErrorCode::OutOfStackSpace);
}

} // namespace

void Pcre2Pattern::Free::operator()(pcre2_code *p) const { pcre2_code_free(p); }
void Pcre2Pattern::Free::operator()(pcre2_match_data *p) const { pcre2_match_data_free(p); }
void Pcre2Pattern::Free::operator()(pcre2_match_context *p) const { pcre2_match_context_free(p); }
void Pcre2Pattern::Free::operator()(pcre2_jit_stack *p) const { pcre2_jit_stack_free(p); }

Pcre2Pattern::Pcre2Pattern(const QString &pattern, bool ignoreCase)
{
    const uint32_t options = PCRE2_UTF | (ignoreCase ? PCRE2_CASELESS : 0);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), size_t(pattern.size()),
                               options, &error, &errorOffset, nullptr));
    if (!m_code)
        raiseError(ErrorCode::RegExpSyntax);
    uint32_t groups = 0;
    // The capture count leaves out group 0, the whole match.
    pcre2_pattern_info(m_code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    m_groups = int(groups);

    m_context.reset(required(pcre2_match_context_create(nullptr)));
    // Where PCRE2 has no JIT for this platform, match() runs the interpreter.
    m_jit = pcre2_jit_compile(m_code.get(), PCRE2_JIT_COMPLETE) == 0;
    if (m_jit) {
        m_jitStack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr));
        // When the JIT stack cannot be made, the context keeps PCRE2's default JIT stack, so
        // matching still works but with less room.
        if (m_jitStack)
            pcre2_jit_stack_assign(m_context.get(), nullptr, m_jitStack.get());
    }
    // Sized from the pattern, the block holds a start and end for the whole match and every group.
    // m_positions points into it for as long as m_matchData lives.
    m_matchData.reset(required(pcre2_match_data_create_from_pattern(m_code.get(), nullptr)));
    m_positions = pcre2_get_ovector_pointer(m_matchData.get());
}

Pcre2Pattern::~Pcre2Pattern() = default;

bool Pcre2Pattern::match(const QString &subject, qsizetype from)
{
    // Reset first, so start() and end() give -1 for every group when this call finds nothing or
    // raises.
    m_setGroups = 0;
    const auto units = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
    const size_t size = size_t(subject.size());
    // The JIT entry skips pcre2_match's checks of the arguments, which hold.
    const int result = m_jit ? pcre2_jit_match(m_code.get(), units, size, size_t(from), 0, m_matchData.get(),
                                               m_context.get())
                             : pcre2_match(m_code.get(), units, size, size_t(from), PCRE2_NO_UTF_CHECK,
                                           m_matchData.get(), m_context.get());
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    if (result <= 0) // 0 would mean too few positions: the block is sized for every group
        raiseMatchFailure(result);
    // A positive result is one more than the highest group that took part, so groups past it read
    // as -1.
    m_setGroups = result;
    return true;
}

} // namespace vbs
