#pragma once
// The engine's text splitter.
//
// Splits a text (not owned: it must outlive the tokenizer) at any of a set of
// delimiter characters. A text that ends in a delimiter gives no empty last
// token. Blanks for the trimming flags are the character ' '.

#include <string>

class StringTokenizer {
 public:
  enum Flags {
    KeepDelimiter = 1,  // the delimiter stays at the end of the token
    SkipEmpty = 2,      // empty tokens are skipped
    TrimStart = 4,      // blanks at the start of a token are dropped
    TrimEnd = 8,        // blanks at the end are dropped (not with KeepDelimiter)
  };

  StringTokenizer(const char16_t* source, char16_t delimiter, int flags = 0);
  StringTokenizer(const char16_t* source, const char16_t* delimiters, int flags = 0);

  // Replace the delimiter set; the position is kept.
  void SetDelimiter(char16_t delimiter);
  void SetDelimiters(const char16_t* delimiters);

  // The next token, or null when the text is used up. The pointer stays valid
  // until the next call.
  const char16_t* Next();

  // The character that ended the last token; 0 at the end of the text.
  char16_t GetDelimiter() const { return m_delimiter; }
  // Whether the last call to Next found a token.
  bool IsFound() const { return m_found; }
  const std::u16string& GetToken() const { return m_token; }
  // Index of the next token's start; -1 when finished.
  int GetPosition() const { return m_position; }

 private:
  bool IsDelimiter(char16_t c) const;
  void Trim();

  const char16_t* m_source;
  size_t m_length = 0;
  bool m_found = false;
  std::u16string m_token;
  char16_t m_delimiter = 0;
  std::u16string m_delimiters;
  int m_position = 0;
  int m_flags;
};
