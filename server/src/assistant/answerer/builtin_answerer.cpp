/*
 * Answers a question without a language model. It reads the question into an Understanding, plans
 * tool calls, and adds the one call a persona works from. It runs the calls through a ToolRunner
 * that streams their steps to the sink, then composes markdown, chart, metadata, sources and
 * suggestions from the outcomes. When a MemoryFacts store is supplied, facts from the message are
 * stored before planning, and their result shapes a note put ahead of the answer for "remember"
 * questions.
 */
#include "assistant/answerer/builtin_answerer.hpp"

#include "assistant/answerer/compose.hpp"
#include "assistant/answerer/plan.hpp"
#include "log/log.hpp"

namespace vexa::server::assistant {
namespace {

using text::Lang;

std::string tr(Lang lang, std::string_view en, std::string_view es) { return std::string(lang == Lang::es ? es : en); }

// A persona asks for the reading it works from, when the question is about one instrument.
void persona_calls(Plan& plan, const Question& q, const Understanding& u) {
  // No persona call without a persona, without a resolved symbol, without a main topic, or in
  // "fast" mode. Only the first symbol is used.
  if (!q.persona || u.symbols.empty() || !plan.main || q.mode == "fast") return;
  const std::string& s = u.symbols.front();
  // Skips a tool the plan already calls, so a persona never repeats a call with different
  // arguments.
  auto add = [&plan](std::string tool, Json args) {
    for (const auto& c : plan.calls)
      if (c.tool == tool) return;
    plan.calls.push_back({std::move(tool), std::move(args)});
  };
  if (*q.persona == "trader") add("get_technical_summary", Json{{"symbol", s}});
  if (*q.persona == "analyst") add("get_stock_fundamentals", Json{{"symbol", s}});
  // The pm persona reads bars over the range the question asked for, or "1Y" when none was
  // understood.
  if (*q.persona == "pm") add("get_historical_bars", Json{{"symbol", s}, {"range", u.range.value_or("1Y")}});
}

}  // namespace

BuiltinAnswerer::BuiltinAnswerer(const ToolRegistry& tools, market::MarketService& market, ActivityRecorder* activity,
                                 MemoryFacts* memory)
    : tools_(tools), market_(market), activity_(activity), memory_(memory) {}

SymbolLookup BuiltinAnswerer::lookup() const {
  // Resolves free text through the market service and yields the instrument's symbol, or nothing
  // when no instrument matches.
  return [this](std::string_view text) -> std::optional<std::string> {
    const market::Instrument* in = market_.resolve(text);
    if (!in) return std::nullopt;
    return in->symbol;
  };
}

std::vector<std::string> BuiltinAnswerer::follow_ups_for(const Question& question) const {
  Understanding u = understand(question.query, question.context_symbols, question.force_agent, lookup());
  return follow_up_questions(plan_answer(u, question.mode).main, u, question.lang);
}

std::optional<std::string> BuiltinAnswerer::answer(const Question& question, AnswerSink& sink) {
  return answer_with(question, sink, nullptr);
}

std::optional<std::string> BuiltinAnswerer::answer_with(const Question& question, AnswerSink& sink,
                                                        std::vector<ToolOutcome>* outcomes) {
  Lang lang = question.lang;
  std::vector<MemoryFact> remembered;
  if (memory_) {
    // A failure to store facts is only logged. The answer continues with `remembered` empty, which
    // then reads as "already noted".
    try {
      remembered = memory_->remember_from_message(question.user_id, question.query);
    } catch (const std::exception& e) {
      log::write(std::string("facts not remembered: ") + e.what());
    }
  }
  Understanding u = understand(question.query, question.context_symbols, question.force_agent, lookup());
  Plan plan = plan_answer(u, question.mode);
  persona_calls(plan, question, u);

  ToolRunner runner(tools_, sink, ToolContext{question.user_id, lang, question.base_url}, activity_);
  for (const auto& call : plan.calls)
    if (!runner.run(call.tool, call.args)) return std::nullopt;
  // The outcomes are copied for the caller before composing, so checks see exactly what the tools
  // returned.
  if (outcomes) *outcomes = runner.outcomes();

  Composition c = compose_answer(question, u, plan, runner.outcomes());
  if (has_topic(u, Topic::remember)) {
    std::string note;
    if (!memory_) {
      note = tr(lang, "I can't keep notes about you yet, so I won't remember that in later chats.",
                "Todavía no puedo guardar notas sobre ti, así que no lo recordaré en otras conversaciones.");
    } else if (remembered.empty()) {
      note = tr(lang, "I already have that noted.", "Ya lo tenía anotado.");
    } else {
      note = tr(lang, "Noted — I'll remember:", "Anotado; recordaré:");
      for (const auto& f : remembered) note += "\n- " + f.content;
    }
    // Without data to show, the note is the whole answer.
    c.markdown = plan.calls.empty() ? note + "\n" : note + "\n\n" + c.markdown;
    if (plan.calls.empty()) c.confidence = 0.8;
  }

  // Sink order is chart, content, metadata, sources, then suggestions last. Any false return stops
  // there.
  if (!c.chart.is_null() && !sink.chart(c.chart)) return std::nullopt;
  if (!sink.content(c.markdown)) return std::nullopt;
  Json metadata = {{"confidence", c.confidence},
                   {"followUpSuggestions", c.follow_ups},
                   {"mode", question.mode},
                   {"answeredBy", name()},
                   {"topics", Json::array()}};
  for (Topic t : u.topics) metadata["topics"].push_back(std::string(topic_name(t)));
  if (!sink.metadata(metadata)) return std::nullopt;
  if (!c.sources.empty() && !sink.sources(c.sources)) return std::nullopt;
  sink.suggestions(c.follow_ups);
  // This answerer never returns an error value: both a finished answer and one stopped by the sink
  // end with nullopt.
  return std::nullopt;
}

}  // namespace vexa::server::assistant
