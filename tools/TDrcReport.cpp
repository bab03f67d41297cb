#include "tools/TDrcReport.h"

#include "fabrication/TavlinUtf8.h"

#include <charconv>
#include <ostream>

namespace {

double Value(Real48 r) {
  return double(static_cast<long double>(r));
}

// The rules' sizes in the order of the "rules" object.
struct TRuleSize {
  TDrcRule Rule;
  double TDesignRules::*Size;
};
constexpr TRuleSize RuleSizes[] = {
    {TDrcRule::Clearance, &TDesignRules::Clearance}, {TDrcRule::Width, &TDesignRules::MinWidth},
    {TDrcRule::Ring, &TDesignRules::MinRing},        {TDrcRule::Drill, &TDesignRules::MinDrill},
    {TDrcRule::HoleGap, &TDesignRules::HoleGap},     {TDrcRule::Edge, &TDesignRules::Edge},
};

} // namespace

// Text into a buffer, written out in large pieces: a report may have millions of lines.
class TDrcReport::TWriter {
public:
  TWriter(const TDrcResult& result, std::ostream& out) : FResult(result), FOut(out) {}
  ~TWriter() { Flush(); }

  TWriter& operator<<(std::string_view text) {
    FBuffer.append(text);
    if (FBuffer.size() > 1 << 16)
      Flush();
    return *this;
  }
  TWriter& operator<<(size_t n) { return *this << std::string_view(std::to_string(n)); }
  // A length or a coordinate in millimetres.
  TWriter& Mm(double mm) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, mm);
    return *this << std::string_view(text, size_t(end - text));
  }
  TWriter& Units(double units) { return Mm(FResult.Millimetres(units)); }
  TWriter& JsonPoint(double x, double y) {
    *this << "[";
    Units(x) << ", ";
    return Units(y) << "]";
  }
  TWriter& TextPoint(double x, double y) {
    *this << "(";
    Units(x) << ", ";
    return Units(y) << ")";
  }

  TWriter& JsonObject(const TDrcObject& o) {
    switch (o.Kind()) {
    case TDrcObject::TKind::Point:
      *this << "{\"kind\": \"point\", \"at_mm\": ";
      return JsonPoint(Value(o.Bod()->X), Value(o.Bod()->Y)) << "}";
    case TDrcObject::TKind::Connection:
      *this << "{\"kind\": \"connection\", \"from_mm\": ";
      JsonPoint(Value(o.Spoj()->Bod1->X), Value(o.Spoj()->Bod1->Y)) << ", \"to_mm\": ";
      return JsonPoint(Value(o.Spoj()->Bod2->X), Value(o.Spoj()->Bod2->Y)) << "}";
    case TDrcObject::TKind::Outline:
      *this << "{\"kind\": \"outline\", \"vertex_mm\": ";
      return JsonPoint(Value(o.Vertex()->X), Value(o.Vertex()->Y)) << "}";
    }
    return *this;
  }
  TWriter& TextObject(const TDrcObject& o) {
    switch (o.Kind()) {
    case TDrcObject::TKind::Point:
      *this << "point ";
      return TextPoint(Value(o.Bod()->X), Value(o.Bod()->Y));
    case TDrcObject::TKind::Connection:
      *this << "connection ";
      TextPoint(Value(o.Spoj()->Bod1->X), Value(o.Spoj()->Bod1->Y)) << "-";
      return TextPoint(Value(o.Spoj()->Bod2->X), Value(o.Spoj()->Bod2->Y));
    case TDrcObject::TKind::Outline:
      *this << "outline at vertex ";
      return TextPoint(Value(o.Vertex()->X), Value(o.Vertex()->Y));
    }
    return *this;
  }

  void Flush() {
    FOut.write(FBuffer.data(), std::streamsize(FBuffer.size()));
    FBuffer.clear();
  }

private:
  const TDrcResult& FResult;
  std::ostream& FOut;
  std::string FBuffer;
};

const char* TDrcReport::Key(TDrcRule rule) {
  static const char* const keys[DrcRuleCount] = {"short", "clearance", "width", "ring",
                                                 "drill", "hole_gap",  "edge",  "no_ring"};
  return keys[size_t(rule)];
}

void TDrcReport::WriteText(std::ostream& out) const {
  TWriter w(FResult, out);
  w << "board: " << FBoard << "\nrules:";
  for (const TRuleSize& r : RuleSizes) {
    w << " " << Key(r.Rule) << " ";
    w.Mm(FResult.Rules.*r.Size) << " mm" << (r.Rule == TDrcRule::Edge ? "\n" : ",");
  }
  for (const TDrcViolation& v : FResult.Violations) {
    w << Key(v.Rule) << ": ";
    w.Mm(v.Measured) << " mm (required ";
    w.Mm(FResult.Required(v.Rule)) << " mm) at ";
    w.TextPoint(v.X, v.Y) << " mm: ";
    for (size_t i = 0; i < v.ObjectCount; ++i) {
      if (i > 0)
        w << ", ";
      w.TextObject(v.Objects[i]);
    }
    w << "\n";
  }
  for (TSpoj* s : FResult.Jumpers) {
    w << "jumper: ";
    w.TextObject(TDrcObject::Of(s)) << "\n";
  }
  w << "nets: " << FResult.Nets << "\njumpers: " << FResult.Jumpers.size()
    << "\nviolations: " << FResult.Violations.size();
  bool first = true;
  for (int r = 0; r < DrcRuleCount; ++r)
    if (const size_t n = FResult.Counts[size_t(r)]) {
      w << (first ? " (" : ", ") << n << " " << Key(TDrcRule(r));
      first = false;
    }
  w << (first ? "\n" : ")\n");
}

void TDrcReport::WriteJson(std::ostream& out) const {
  TWriter w(FResult, out);
  w << "{\"board\": " << JsonString(FBoard) << ", \"rules\": {";
  for (const TRuleSize& r : RuleSizes) {
    w << "\"" << Key(r.Rule) << "\": ";
    w.Mm(FResult.Rules.*r.Size) << (r.Rule == TDrcRule::Edge ? "}" : ", ");
  }
  w << ", \"violations\": [";
  const char* separator = "\n";
  for (const TDrcViolation& v : FResult.Violations) {
    w << separator << "{\"rule\": \"" << Key(v.Rule) << "\", \"distance_mm\": ";
    w.Mm(v.Measured) << ", \"required_mm\": ";
    w.Mm(FResult.Required(v.Rule)) << ", \"at_mm\": ";
    w.JsonPoint(v.X, v.Y) << ", \"objects\": [";
    for (size_t i = 0; i < v.ObjectCount; ++i) {
      if (i > 0)
        w << ", ";
      w.JsonObject(v.Objects[i]);
    }
    w << "]}";
    separator = ",\n";
  }
  w << "], \"jumpers\": [";
  separator = "";
  for (TSpoj* s : FResult.Jumpers) {
    w << separator;
    w.JsonObject(TDrcObject::Of(s));
    separator = ", ";
  }
  w << "], \"nets\": " << FResult.Nets << "}\n";
}
