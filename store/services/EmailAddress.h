#pragma once

#include <string_view>

namespace BookStore {

// The store's rule for e-mail addresses, read in one pass (a backtracking pattern can take exponential time on
// crafted input). An address is a local part, "@" and a domain:
// - the local part is dot-separated runs of word characters and "-", at least two of them; or one such run of two
//   or more characters; or a single ASCII letter;
// - the domain is four dot-separated numbers of at most 255 (three digits only from 0 to 255, one or two digits
//   any), or one or more labels each of an ASCII letter followed by one or more word characters or "-", and then a
//   top level of two to four ASCII letters.
// Word characters are Unicode letters, digits and connector punctuation ("_" and its kin).
class EmailAddress {
public:
    EmailAddress() = delete;
    [[nodiscard]] static bool IsValid(std::string_view address);
};

} // namespace BookStore
