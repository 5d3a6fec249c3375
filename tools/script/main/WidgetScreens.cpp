/*
 * Builds the two script screens "widget-compact" and "widget-expanded", each launching the today
 * widget in a panel on the headless host with the exchange-rate network test answering false. One
 * shared Options object ties the screen's start function to its panel command: panel lines run
 * before start record the maximum sizes the launch uses, while panel lines run after start resize
 * and switch the live panel. The tap command wraps the common tap and adds `tap outside`, which
 * looks for a point on the overlay's background button that no other view covers. The expectations
 * read the panel controller and the TodayViewController reached through it.
 */
#include "tools/script/main/WidgetScreens.h"

#include "engine/ExchangeRateFeed.h"
#include "platform/host/HeadlessHost.h"
#include "platform/hostwindows/PanelHost.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/Window.h"
#include "today/TodayStartup.h"
#include "today/TodayViewController.h"
#include "tools/script/ScriptCommands.h"
#include "tools/script/ScriptSession.h"
#include "tools/script/ScriptText.h"
#include "ui/CalculatorCalcLabel.h"
#include "ui/CalculatorView.h"

#include <cmath>
#include <memory>

namespace script {

namespace {

using Session = ScriptSession;
using ostrelo::TodayViewController;
constexpr auto many = ScriptCommand::manyWords;
// How finely `tap outside` searches the background for a place no overlay view covers.
constexpr double searchStep = 2;

host::PanelHostController* panelOf(Session& s) { return host::PanelHost::controller(s.host().window()); }

// Null when there is no panel controller or when its widget is not a TodayViewController.
TodayViewController* widgetOf(Session& s) {
    host::PanelHostController* panel = panelOf(s);
    return panel != nullptr ? dynamic_cast<TodayViewController*>(panel->widget()) : nullptr;
}

// Any word other than the two mode names gives nullopt, which the panel command turns into its
// usage error.
std::optional<int> modeNamed(const std::string& name) {
    if (name == "compact") return uikit::WidgetDisplayModeCompact;
    if (name == "expanded") return uikit::WidgetDisplayModeExpanded;
    return std::nullopt;
}

// Sizes are compared as this formatted text rather than as raw doubles, so a widget of 320 by 110
// compares as "320 110".
std::string sizeText(uikit::Size size) { return numberText(size.width) + " " + numberText(size.height); }

// panel compact|expanded [W H]
ScriptCommand panel(std::shared_ptr<host::PanelHostController::Options> options) {
    // The lambda captures the shared Options, so a line run before start changes what the screen's
    // launch uses.
    return {"panel", Phase::any, 1, 3, "panel compact|expanded [W H]", [options](Session& s, const ScriptLine& line) {
                const auto mode = modeNamed(line.words[0].text);
                std::optional<double> width, height;
                if (line.words.size() == 3) {
                    width = parseNumber(line.words[1].text);
                    height = parseNumber(line.words[2].text);
                }
                // Exactly two words (a mode and a single number) is rejected, as is a width or
                // height that fails to parse or is not positive, so "panel expanded 0 100" stops
                // the script.
                if (!mode || line.words.size() == 2 || (line.words.size() == 3 && (!width || !height || *width <= 0 || *height <= 0)))
                    return s.stop(line, "usage: panel compact|expanded [W H]");
                // Before start there is no panel yet, so only the maximum size is stored, and the
                // mode word just picks which of the two maxima it sets.
                if (!s.started()) {
                    if (!width) return s.stop(line, "before start, panel sets a mode's maximum size: panel " + line.words[0].text + " W H");
                    (*mode == uikit::WidgetDisplayModeExpanded ? options->expandedMaximum : options->compactMaximum) = {*width, *height};
                    return true;
                }
                host::PanelHostController* panel = panelOf(s);
                if (panel == nullptr) return s.stop(line, "there is no panel");
                // The maximum is set before switching, and the toggle runs only when the mode
                // differs, because toggling flips between the two modes.
                if (width) panel->setMaximumSize(*mode, {*width, *height});
                if (panel->widgetActiveDisplayMode() != *mode) panel->toggleDisplayMode();
                s.host().runUntilIdle();
                // Checked after the host is idle: if the widget still reports the other mode, the
                // toggle did not take effect.
                if (panel->widgetActiveDisplayMode() != *mode) return s.stop(line, "the widget does not offer the " + line.words[0].text + " mode");
                return true;
            }};
}

// The first place of the background button, from its lower left on, that a touch reaches.
std::optional<uikit::Point> uncoveredPlace(Session& s, uikit::Button& background) {
    // Probes the centres of 2-point cells, starting at the largest y and smallest x. For a rect
    // from (0,0) to (10,6), the first probe is (1,5), then (3,5), and so on. A point counts only
    // when the hit test returns the background itself rather than a view on top of it.
    const uikit::Rect area = s.finder().visibleRect(background);
    for (double y = area.maxY() - searchStep / 2; y > area.minY(); y -= searchStep)
        for (double x = area.minX() + searchStep / 2; x < area.maxX(); x += searchStep)
            if (s.host().window().hitTest({x, y}, nullptr) == &background) return uikit::Point{x, y};
    return std::nullopt;
}

// tap CAPTION... | tap display ROLE | tap outside
ScriptCommand tap() {
    // Starts from the common tap command, so its limits and checks stay, and replaces only the
    // usage and the run function.
    ScriptCommand command = *findCommand(commonCommands(), "tap");
    command.usage = "tap CAPTION... | tap display primary|secondary | tap outside";
    command.run = [common = command.run](Session& s, const ScriptLine& line) {
        // Anything but a single unquoted word "outside" goes to the common tap, so a quoted
        // "outside" still taps a caption.
        if (line.words.size() != 1 || line.words[0].quoted || line.words[0].text != "outside") return common(s, line);
        TodayViewController* widget = widgetOf(s);
        uikit::Button* background = widget != nullptr ? widget->functionBackgroundButton() : nullptr;
        // A background button that is not in a window means no overlay is showing.
        if (background == nullptr || background->window() == nullptr) return s.stop(line, "no overlay is open");
        auto place = uncoveredPlace(s, *background);
        if (!place) return s.stop(line, "the overlay covers all of its background");
        s.host().tap(*place);
        return true;
    };
    return command;
}

bool size(Session& s, const ScriptLine& line) {
    auto width = parseNumber(line.words[0].text), height = parseNumber(line.words[1].text);
    if (!width || !height) return s.stop(line, "usage: expect size W H");
    host::PanelHostController* panel = panelOf(s);
    if (panel == nullptr) return s.stop(line, "there is no panel");
    const std::string got = sizeText(panel->widgetSize());
    if (got != sizeText({*width, *height})) s.fail(line, "expected size " + sizeText({*width, *height}) + " got " + got);
    return true;
}

// expect updates N [RESULT...]
bool updates(Session& s, const ScriptLine& line) {
    host::PanelHostController* panel = panelOf(s);
    if (panel == nullptr) return s.stop(line, "there is no panel");
    // The got text is the request count followed by each recorded result, so 2 requests with
    // results 0 and 1 give "2 0 1", which is compared with the expectation's words joined by
    // single spaces.
    std::string expected, got = std::to_string(panel->updateRequests());
    for (const auto& word : line.words) expected += (expected.empty() ? "" : " ") + word.text;
    for (int result : panel->updateResults()) got += " " + std::to_string(result);
    if (expected != got) s.fail(line, "expected updates " + expected + " got " + got);
    return true;
}

bool labelHeight(Session& s, const ScriptLine& line) {
    auto expected = parseNumber(line.words[0].text);
    if (!expected) return s.stop(line, "usage: expect labelHeight NUMBER");
    TodayViewController* widget = widgetOf(s);
    // The constraint is held weakly; lock yields null once it is gone, and that is reported as
    // having no display height.
    auto constraint = widget != nullptr ? widget->controls().labelHeight.lock() : nullptr;
    if (constraint == nullptr) return s.stop(line, "the widget has no display height");
    // A tolerance of 1e-9 absorbs floating-point rounding in the constraint constant.
    if (std::abs(constraint->constant() - *expected) > 1e-9)
        s.fail(line, "expected labelHeight " + line.words[0].text + " got " + numberText(constraint->constant()));
    return true;
}

// The views the root view holds beside the display and the keypad.
int viewsOverThePad(TodayViewController& widget) {
    // Counts the root view's subviews that are neither the ostreloView nor an ancestor of the
    // primary line.
    int count = 0;
    for (const auto& view : widget.view()->subviews())
        if (view.get() != widget.controls().ostreloView &&
            !widget.controls().primaryCalculatorLine->isDescendantOf(view.get()))
            ++count;
    return count;
}

// The text the open memory overlay shows.
std::string memoryText(TodayViewController& widget) {
    // Empty when the function view is absent, has no subviews, or its first subview is not a
    // Label.
    if (widget.functionView() == nullptr || widget.functionView()->subviews().empty()) return "";
    auto* label = dynamic_cast<uikit::Label*>(widget.functionView()->subviews().front().get());
    return label != nullptr ? label->text() : "";
}

// expect overlay none|functions|memory ["TEXT"]
bool overlay(Session& s, const ScriptLine& line) {
    const std::string& expected = line.words[0].text;
    if ((expected != "none" && expected != "functions" && expected != "memory") ||
        (line.words.size() == 2 && expected != "memory"))
        return s.stop(line, "usage: expect overlay none|functions|memory [\"TEXT\"]");
    TodayViewController* widget = widgetOf(s);
    if (widget == nullptr) return s.stop(line, "there is no widget");
    std::string open = widget->showFunctionsPopup() ? "functions" : "";
    // With both popups open this gives "functions+memory", which matches none of the accepted
    // words, so that state always fails.
    if (widget->showMemoryPopup()) open += open.empty() ? "memory" : "+memory";
    if (open.empty()) open = "none";
    const int views = viewsOverThePad(*widget);
    // Any open overlay is expected to add exactly three views beside the display and keypad.
    const int expectedViews = expected == "none" ? 0 : 3;
    if (open != expected || views != expectedViews)
        s.fail(line, "expected overlay " + expected + " (" + std::to_string(expectedViews) + " views over the pad) got " +
                         open + " (" + std::to_string(views) + ")");
    else if (line.words.size() == 2 && memoryText(*widget) != line.words[1].text)
        s.fail(line, "expected memory overlay " + inQuotes(line.words[1].text) + " got " + inQuotes(memoryText(*widget)));
    return true;
}

ScreenDefinition widgetScreen(const std::string& name, bool expanded) {
    // Shared by the start lambda and the panel command; both keep it alive.
    auto options = std::make_shared<host::PanelHostController::Options>();
    ScreenDefinition screen;
    screen.name = name;
    screen.lines = {{"primary", "primaryCalculatorLine"}, {"secondary", "secondaryCalculatorLine"}};
    screen.start = [options, expanded](host::HeadlessHost& host, const std::vector<std::string>&,
                                       ScreenDefinition::KeepAlive&, std::string& error) {
        ostrelo::ExchangeRateFeed::setNetworkTest([] { return false; });
        host::PanelHostController* panel = host::PanelHost::launch(host, ostrelo::TodayStartup::factory(), *options);
        if (panel == nullptr || dynamic_cast<TodayViewController*>(panel->widget()) == nullptr) {
            error = "the panel shows no widget";
            return false;
        }
        // The expanded screen toggles once after launch, and runUntilIdle then lets the change
        // settle before the first script line.
        if (expanded) panel->toggleDisplayMode();
        host.runUntilIdle();
        return true;
    };
    screen.commands = {panel(options), tap()};
    screen.expectations = {
        {"size", Phase::running, 2, 2, "expect size W H", size},
        {"updates", Phase::running, 1, many, "expect updates N [RESULT...]", updates},
        {"labelHeight", Phase::running, 1, 1, "expect labelHeight NUMBER", labelHeight},
        {"overlay", Phase::running, 1, 2, "expect overlay none|functions|memory [\"TEXT\"]", overlay},
    };
    return screen;
}

}  // namespace

std::vector<ScreenDefinition> WidgetScreens::definitions() {
    return {widgetScreen("widget-compact", false), widgetScreen("widget-expanded", true)};
}

}  // namespace script
