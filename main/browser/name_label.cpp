// The label that lies over the selected row and scrolls a name too long for it.
#include "main/browser/zekmain.h"
#include "main/logic/marquee.h"
#include "system/errors.h"
#include "system/path.h"

namespace zek::files {
namespace {

// Scrolls an overlong name one character at a time in a label over the selected row.
// start_animate() decides whether the name needs it and stores the padded text with a zero index,
// then sleep_animate() arms a one-shot timer. animate_text() draws one step and arms that timer
// again, until a step returns early or stopScrolling() stops it.
constexpr double kPauseSeconds = 0.8;
constexpr std::chrono::milliseconds kStepInterval{80};
constexpr sys::Point kOffScreen{-500, -500};

}  // namespace

void ZEKmain::start_animate(const OptionalText& text) {
  const int row = ACTIVE_LIST->getSelectionIndex();
  const std::string name = sys::baseName(sys::withoutTrailingSlashes(text.value_or("")));
  if (row == 0 || SOURCELIST->getCurrentDirectory() == "" ||
      sys::characterCount(name) <= marquee::nameLimit(SOURCELIST->canDescent())) {
    return parkNameLabel();
  }

  const host::Instance pane = ACTIVE_LIST->instance();
  anim->instance().move(marquee::placeOver(row, pane.position(), pane.size().height));
  anim->instance().hide();  // until the pause is over
  anim->setText(name);
  // The gap parts the end of the name from its beginning as the text wraps round.
  anim_text_to_draw = name + std::string(marquee::kGap, ' ');
  anim_index = 0;
  sleep_animate(kPauseSeconds, name);
}

void ZEKmain::sleep_animate(double sec, const py::Object& /*unusedText*/) {
  // The earlier timer is stopped while anim_timer still refers to it, before a new one takes its
  // place.
  stopScrolling();
  vrti = true;
  anim_timer = host::Timer::make();
  const py::Object step = method("animate_text");
  // Where connect() fails, the step is added to the timer's callbacks instead.
  if (!sys::attempt([&] { anim_timer_conn = anim_timer->connect(step); })) {
    anim_timer->addCallback(step);
  }
  anim_timer->startOnce(std::chrono::milliseconds(py::builtin("int")(sec * 1000).as<int>()));
}

void ZEKmain::animate_text(const py::Object& /*unusedFlag*/, const py::Object& /*unusedText*/) {
  const std::string text = *anim_text_to_draw;
  const std::size_t length = sys::characterCount(text);
  // A refresh may have put another kind of row under the label.
  if (length < marquee::nameLimit(SOURCELIST->canDescent()) + marquee::kGap) return;
  if (!*vrti) return anim->instance().hide();

  anim->instance().show();
  anim->setText(marquee::rotated(text, *anim_index));
  // With 40 characters, gap included, index 39 is followed by 0.
  anim_index = (*anim_index + 1) % static_cast<int>(length);
  anim_timer->startOnce(kStepInterval);
}

void ZEKmain::parkNameLabel() {
  anim->instance().hide();
  anim->instance().move(kOffScreen);
  stopScrolling();
}

void ZEKmain::stopScrolling() {
  // There may be no timer yet, as only a name long enough to scroll makes one.
  if (anim_timer.exists()) anim_timer->stop();
}

}  // namespace zek::files
