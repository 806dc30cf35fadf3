/*
 * Writing calls append to one string and return the object, so they chain; commas are worked out
 * from the last character written, not from stored state. The caller must pair each opening with
 * its end and put a Key before each value of an object, since nothing checks the nesting.
 */
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A small writer for one-line JSON objects.
class Json {
 public:
  Json& Begin() { return Raw("{"); }
  Json& End() { return Raw("}"); }
  Json& BeginArray() { return Raw("["); }
  Json& EndArray() { return Raw("]"); }
  Json& Key(std::string_view k) {
    Comma();
    Quoted(k);
    out_ += ':';
    return *this;
  }
  Json& Str(std::string_view s) {
    Comma();
    Quoted(s);

    return *this;
  }
  const std::string& str() const { return out_; }
  Json& Int(long long v) {
    Comma();
    out_ += std::to_string(v);
    return *this;
  }
  Json& Num(double v) {
    Comma();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    out_ += buf;

    return *this;
  }
  Json& Bool(bool v) {
    Comma();
    out_ += v ? "true" : "false";
    return *this;
  }
  Json& Null() {
    Comma();
    out_ += "null";
    return *this;
  }

 private:
  void Quoted(std::string_view s) {
    out_ += '"';
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, pass the
    // below-0x20 test and be escaped instead of copied.
    for (unsigned char c : s) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
          } else {
            out_ += static_cast<char>(c);
          }
      }
    }
    out_ += '"';
  }
  // An opening bracket starts a value, so it may need a comma before it; a closing one must not
  // get one.
  Json& Raw(const char* s) {
    if (*s == '{' || *s == '[') Comma();
    out_ += s;
    return *this;
  }
  // After Key("a").Int(1) the last character is 1, so a second Key puts a comma first; after a
  // colon or an opening bracket none is due.
  void Comma() {
    if (!out_.empty() && out_.back() != '{' && out_.back() != '[' && out_.back() != ':')
      out_ += ',';
  }
  std::string out_;
};
