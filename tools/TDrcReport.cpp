/*
 * Writes the result of a design rule check as readable lines or as one JSON object. Both forms go
 * through one writer, which gathers text in a buffer and passes it to the stream in order: first
 * the rules, then the violations, then the jumpers and totals. The violations are formatted on
 * several threads, each into a writer of its own that has no stream, and the finished pieces are
 * then written one after another by the calling thread. The result is only read, so it must stay
 * unchanged until the report is done.
 */
#include "tools/TDrcReport.h"

#include "checking/TParallel.h"
#include "fabrication/TavlinUtf8.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <ostream>
#include <vector>

namespace {

double Value(Real48 r) {
  return double(static_cast<long double>(r));
}

// The rules' sizes in the order of the "rules" object.
struct TRuleSize {
  TDrcRule Rule;
  double TDesignRules::*Size;
};
// Edge has to stay last: both reports leave out the comma after Edge, so an entry behind it would
// run into it with no separator.
constexpr TRuleSize RuleSizes[] = {
    {TDrcRule::Clearance, &TDesignRules::Clearance}, {TDrcRule::Width, &TDesignRules::MinWidth},
    {TDrcRule::Ring, &TDesignRules::MinRing},        {TDrcRule::Drill, &TDesignRules::MinDrill},
    {TDrcRule::HoleGap, &TDesignRules::HoleGap},     {TDrcRule::Edge, &TDesignRules::Edge},
};

} // namespace

// Text into a buffer, written out in large pieces when there is a stream (a report may have
// millions of lines), else kept.
class TDrcReport::TWriter {
public:
  // With a null stream nothing is written and the text stays in the buffer until Text is taken.
  // The result is held by reference and must outlive the writer.
  TWriter(const TDrcResult& result, std::ostream* out) : FResult(result), FOut(out) {}
  ~TWriter() { Flush(); }

  TWriter& operator<<(std::string_view text) {
    FBuffer.append(text);
    if (FOut && FBuffer.size() > 1 << 16)
      Flush();
    return *this;
  }
  std::string& Text() { return FBuffer; }
  TWriter& operator<<(size_t n) { return *this << std::string_view(std::to_string(n)); }
  // A length or a coordinate in millimetres.
  TWriter& Mm(double mm) {
    char text[32];
    // The shortest form of a double takes at most 24 characters, so the 32 suffice and ec needs no
    // check. to_chars ignores the locale, which keeps the decimal point a point.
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
    if (!FOut)
      return;
    FOut->write(FBuffer.data(), std::streamsize(FBuffer.size()));
    FBuffer.clear();
  }
  // Text made elsewhere, straight to the stream after what is buffered.
  void Write(const std::string& text) {
    if (!FOut) {
      FBuffer += text;
      return;
    }
    Flush();
    FOut->write(text.data(), std::streamsize(text.size()));
  }

  // Writes what line(w, violation, i) makes of every violation, the lines of a few thousand
  // violations made at a time on each of several threads, in order.
  template <typename Line> void Violations(Line line) {
    // line runs on several threads at once, so it may write only through the writer it is handed
    // and must just read everything else.
    Flush();
    const std::deque<TDrcViolation>& all = FResult.Violations;
    const int workers = TParallel::DefaultWorkers();
    constexpr size_t Chunk = 4096;
    // Only one batch of text is held at a time: with 4 workers, that of 16384 violations.
    const size_t batch = Chunk * size_t(workers);
    std::vector<std::string> texts;
    for (size_t first = 0; first < all.size(); first += batch) {
      const size_t count = std::min(batch, all.size() - first);
      // Rounded up, so 5000 violations get two texts, the second for the last 904.
      texts.assign((count + Chunk - 1) / Chunk, {});
      TParallel::For(count, workers, Chunk, [&](size_t begin, size_t end, int) {
        TWriter w(FResult, nullptr);
        for (size_t i = first + begin; i < first + end; ++i)
          line(w, all[i], i);
        // Each range fills the slot of the chunk it begins in, so no lock is needed, but ranges
        // must begin at multiples of Chunk: begin 8192 goes to slot 2.
        texts[begin / Chunk] = std::move(w.Text());
      });
      for (const std::string& t : texts)
        Write(t);
    }
  }

private:
  const TDrcResult& FResult;
  std::ostream* FOut;
  std::string FBuffer;
};

const char* TDrcReport::Key(TDrcRule rule) {
  // Indexed by the rule's number, so the names must keep the order of TDrcRule; a rule added
  // without a name here would yield a null pointer.
  static const char* const keys[DrcRuleCount] = {
      "short", "clearance", "width", "ring", "drill", "hole_gap", "edge", "no_ring", "isolation"};
  return keys[size_t(rule)];
}

void TDrcReport::WriteText(std::ostream& out) const {
  TWriter w(FResult, &out);
  w << "board: " << FBoard << "\nrules:";
  for (const TRuleSize& r : RuleSizes) {
    w << " " << Key(r.Rule) << " ";
    w.Mm(FResult.Rules.*r.Size) << " mm" << (r.Rule == TDrcRule::Edge ? "" : ",");
  }
  if (FResult.Rules.IsolationTool > 0) // named only when asked for: older reports stay as they were
    (w << ", isolation ").Mm(FResult.Rules.IsolationTool) << " mm";
  w << "\n";
  w.Violations([&](TWriter& line, const TDrcViolation& v, size_t) {
    line << Key(v.Rule) << ": ";
    line.Mm(v.Measured) << " mm (required ";
    line.Mm(FResult.Required(v.Rule)) << " mm) at ";
    line.TextPoint(v.X, v.Y) << " mm: ";
    for (size_t i = 0; i < v.ObjectCount; ++i) {
      if (i > 0)
        line << ", ";
      line.TextObject(v.Objects[i]);
    }
    line << "\n";
  });
  for (TSpoj* s : FResult.Jumpers) {
    w << "jumper: ";
    w.TextObject(TDrcObject::Of(s)) << "\n";
  }
  w << "nets: " << FResult.Nets << "\njumpers: " << FResult.Jumpers.size()
    << "\nviolations: " << FResult.Violations.size();
  // Still true after the loop when no rule has a count, and then no bracket is closed. With 2
  // shorts and 1 width the line ends in "3 (2 short, 1 width)".
  bool first = true;
  for (int r = 0; r < DrcRuleCount; ++r)
    if (const size_t n = FResult.Counts[size_t(r)]) {
      w << (first ? " (" : ", ") << n << " " << Key(TDrcRule(r));
      first = false;
    }
  w << (first ? "\n" : ")\n");
}

void TDrcReport::WriteJson(std::ostream& out) const {
  TWriter w(FResult, &out);
  w << "{\"board\": " << JsonString(FBoard) << ", \"rules\": {";
  for (const TRuleSize& r : RuleSizes) {
    w << "\"" << Key(r.Rule) << "\": ";
    w.Mm(FResult.Rules.*r.Size) << (r.Rule == TDrcRule::Edge ? "" : ", ");
  }
  if (FResult.Rules.IsolationTool > 0)
    (w << ", \"isolation\": ").Mm(FResult.Rules.IsolationTool);
  w << "}";
  w << ", \"violations\": [";
  w.Violations([&](TWriter& line, const TDrcViolation& v, size_t index) {
    // index counts over the whole result, not the chunk, so the comma before each object but the
    // very first joins pieces made on different threads.
    line << (index == 0 ? "\n" : ",\n") << "{\"rule\": \"" << Key(v.Rule)
         << "\", \"distance_mm\": ";
    line.Mm(v.Measured) << ", \"required_mm\": ";
    line.Mm(FResult.Required(v.Rule)) << ", \"at_mm\": ";
    line.JsonPoint(v.X, v.Y) << ", \"objects\": [";
    for (size_t i = 0; i < v.ObjectCount; ++i) {
      if (i > 0)
        line << ", ";
      line.JsonObject(v.Objects[i]);
    }
    line << "]}";
  });
  w << "], \"jumpers\": [";
  const char* separator = "";
  for (TSpoj* s : FResult.Jumpers) {
    w << separator;
    w.JsonObject(TDrcObject::Of(s));
    separator = ", ";
  }
  w << "], \"nets\": " << FResult.Nets << "}\n";
}
