#pragma once

// The Clean operation written straight from its rules, slowly and literally: a list of
// every token, the domain-name test step by step through 8-bit text, and de-duplication
// by comparing with every kept name as NUL-terminated 8-bit strings. Quadratic: for
// small inputs in tests and fuzzing only. It shares no code with the core.

#include <string>
#include <vector>

namespace reference {

std::string ToAnsi(const std::u16string& text);
std::u16string FromAnsi(const std::string& bytes);

std::vector<std::u16string> SplitTokens(const std::vector<std::u16string>& lines);
bool IsDomainName(std::u16string& token);
std::vector<std::u16string> CleanDomains(const std::vector<std::u16string>& lines);

} // namespace reference
