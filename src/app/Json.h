#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A small writer for one-line JSON objects.
class Json {
 public:
  Json& Begin() { return Raw("{"); }
  Json& End() { first_ = false; return Raw("}"); }
  Json& BeginArray() { return Raw("["); }
  Json& EndArray() { first_ = false; return Raw("]"); }
  Json& Key(std::string_view k) {
    Comma();
    Str(k);
    out_ += ':';
    first_ = true;
    return *this;
  }
  Json& Str(std::string_view s) {
    Comma();
    out_ += '"';
    for (unsigned char c : s) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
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
    first_ = false;
    return *this;
  }
  Json& Int(long long v) { Comma(); out_ += std::to_string(v); first_ = false; return *this; }
  Json& Num(double v) {
    Comma();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    out_ += buf;
    first_ = false;
    return *this;
  }
  Json& Bool(bool v) { Comma(); out_ += v ? "true" : "false"; first_ = false; return *this; }
  Json& Null() { Comma(); out_ += "null"; first_ = false; return *this; }
  const std::string& str() const { return out_; }

 private:
  Json& Raw(const char* s) {
    if (*s == '{' || *s == '[') Comma();
    out_ += s;
    first_ = (*s == '{' || *s == '[');
    return *this;
  }
  void Comma() {
    if (!first_ && !out_.empty() && out_.back() != '{' && out_.back() != '[' && out_.back() != ':')
      out_ += ',';
  }
  std::string out_;
  bool first_ = true;
};
