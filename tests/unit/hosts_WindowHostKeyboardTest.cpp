/*
 * Pushes SDL keyboard, composition and text events through a running WindowHost and checks what
 * reaches a focused TextField and the clipboard. FieldInWindow joins host, application and field;
 * its send() posts the events into the loop and runs it briefly, so a test alternates between
 * sending and checking. The field must become first responder before it takes text, and the
 * clipboard is SDL's own, shared by the test and the app.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "TestPlatform.h"
#include "platform/app/Application.h"
#include "platform/hosts/SdlClipboard.h"
#include "platform/hosts/WindowHost.h"
#include "platform/ui/TextField.h"

using namespace zv;

namespace {

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// SDL_Event is a union, so the text goes into the member that matches the type. SDL_strlcpy cuts
// it to the fixed array and keeps the terminating zero.
SDL_Event text(Uint32 type, const char* utf8, int start = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTEDITING) {
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
        e.edit.start = start;
    } else {
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    }
    return e;
}

// SDL's own events, as the desktop would send them, on a window that SDL keeps in memory.
struct FieldInWindow {
    // Members are destroyed in reverse order, so the application goes before the log it writes to
    // and the host it ran in.
    std::unique_ptr<WindowHost> host;
    std::ostringstream log;
    std::unique_ptr<Application> app;
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{18, 88, 280, 31});

    FieldInWindow() {
        // Set before the window opens, because SDL reads the driver name when its video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        host = WindowHost::open("test", {320, 480}, 1.0, error);
        if (!host) return;
        PlatformServices services;
        services.clock = std::make_unique<RealClock>();
        services.logStream = &log;
        services.clipboard = std::make_unique<SdlClipboard>();
        app = std::make_unique<Application>(std::move(services));
        app->window().addSubview(field);
        app->window().makeKeyAndVisible();
    }
    // Sends the events from inside the loop, once it runs, and lets it take them.
    void send(std::vector<SDL_Event> events) {
        // The lambda owns a copy of the events and is mutable because SDL_PushEvent takes a
        // pointer to non-const.
        app->runLoop().post([events]() mutable {
            for (auto& e : events) SDL_PushEvent(&e);
        });
        // No quit is pushed, so this limit is what ends the run.
        host->setRunLimit(0.05);
        host->run(*app);
    }
};

}  // namespace

TEST(WindowHostKeyboard, TypesComposesAndPastesIntoTheFocusedFieldWithTextInputOnlyWhileItHasTheFocus) {
    FieldInWindow s;
    if (!s.host) GTEST_SKIP() << "no SDL video";
    s.send({});
    EXPECT_FALSE(SDL_IsTextInputActive());  // no focus: SDL's text input is off

    ASSERT_TRUE(s.field->becomeFirstResponder());
    SDL_SetClipboardText("from\nthe desktop");
    s.send({text(SDL_TEXTEDITING, "ka", 2)});
    EXPECT_EQ(s.field->markedText(), "ka");
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The committed か replaces the composed "ka". The paste turns the newline into a space,
    // Backspace takes the final "p", and Home puts "<" in front.
    s.send({text(SDL_TEXTINPUT, "か"), keyDown(SDLK_v, KMOD_LCTRL), keyDown(SDLK_BACKSPACE), keyDown(SDLK_HOME),
            text(SDL_TEXTINPUT, "<")});
    EXPECT_EQ(s.field->text(), "<かfrom the deskto");
    EXPECT_EQ(s.field->markedText(), "");

    s.field->resignFirstResponder();
    s.send({text(SDL_TEXTINPUT, "lost")});
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(s.field->text(), "<かfrom the deskto");
}

TEST(WindowHostKeyboard, ShiftSelectsAndCtrlCopiesSelectsAllAndCutsThroughTheDesktopsClipboard) {
    FieldInWindow s;
    if (!s.host) GTEST_SKIP() << "no SDL video";
    ASSERT_TRUE(s.field->becomeFirstResponder());
    SDL_SetClipboardText("");
    // The caret stands at 4 after "gate"; two steps left with either Shift select two characters
    // from 2, "te".
    s.send({text(SDL_TEXTINPUT, "gate"), keyDown(SDLK_LEFT, KMOD_LSHIFT), keyDown(SDLK_LEFT, KMOD_RSHIFT),
            keyDown(SDLK_c, KMOD_LCTRL)});
    EXPECT_EQ(s.field->selection(), (TextRange{2, 2}));
    // SDL hands over an allocated copy, which the caller must release with SDL_free.
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "te");
    SDL_free(copied);
    s.send({keyDown(SDLK_a, KMOD_RCTRL), keyDown(SDLK_x, KMOD_LCTRL)});
    EXPECT_EQ(s.field->text(), "");
    char* cut = SDL_GetClipboardText();
    EXPECT_STREQ(cut, "gate");
    SDL_free(cut);
    s.send({keyDown(SDLK_a), keyDown(SDLK_LEFT)});  // without Ctrl, a is no command; Left moves
    EXPECT_EQ(s.field->selection(), (TextRange{0, 0}));
}
