/*
 * Builds the Prometheus text format by appending to one string. A caller writes a family's header
 * first and then its samples; histogram() does both itself. Label sets arrive ready-made, so
 * callers pass free text through labelValue before they quote it.
 */
#include "metrics_text.h"

#include <cmath>
#include <cstdio>

namespace server {

namespace {

std::string number(double v) {
  // printf would write "nan" and "inf", so the format's own spellings are given here. Seventeen
  // digits let a double be read back exactly.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace

std::string MetricsText::labelValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

void MetricsText::family(std::string_view name, std::string_view type, std::string_view help) {
  out_.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out_.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void MetricsText::line(std::string_view name, std::string_view labels, const std::string& value) {
  out_.append(name);
  if (!labels.empty()) out_.append("{").append(labels).append("}");
  out_.append(" ").append(value).append("\n");
}

void MetricsText::sample(std::string_view name, std::string_view labels, double value) { line(name, labels, number(value)); }

void MetricsText::sample(std::string_view name, std::string_view labels, std::uint64_t value) {
  line(name, labels, std::to_string(value));
}

void MetricsText::histogram(std::string_view name, std::string_view help, const std::vector<const Histogram*>& parts) {
  family(name, "histogram", help);
  if (parts.empty()) return;
  const std::vector<double>& bounds = parts.front()->bounds();
  std::uint64_t cumulative = 0;
  double sum = 0;
  for (const Histogram* h : parts) sum += h->sum();
  const std::string bucket = std::string(name) + "_bucket";
  // Runs one past the bounds for the +Inf bucket. cumulative is not reset between rounds: bounds 1
  // and 5 with counts 2, 3 and 1 give 2, 5 and 6, and the last total is also _count. The bounds
  // come from the first part, so the others must share them.
  for (std::size_t i = 0; i <= bounds.size(); ++i) {
    for (const Histogram* h : parts) cumulative += h->bucket(i);
    const std::string le = i < bounds.size() ? number(bounds[i]) : "+Inf";
    line(bucket, "le=\"" + le + "\"", std::to_string(cumulative));
  }
  line(std::string(name) + "_sum", {}, number(sum));
  line(std::string(name) + "_count", {}, std::to_string(cumulative));
}

}  // namespace server
