#include "MainViewController.h"

#include "platform/app/Application.h"
#include "platform/core/TextFile.h"
#include "platform/ui/TextView.h"

using namespace zv;

std::shared_ptr<Button> MainViewController::menuButton(Rect frame, const char* normal, const char* highlighted) {
    Bundle& bundle = app().bundle();
    auto button = Button::custom(frame, normal ? bundle.imageNamed(normal) : nullptr,
                                 highlighted ? bundle.imageNamed(highlighted) : nullptr);
    button->addTarget(this, &MainViewController::playSound1, kTouchDown);
    view()->addSubview(button);
    return button;
}

bool MainViewController::init() {
    if (!ViewController::init()) return false;
    // The menu's pictures, decoded off the loop while the screen before it shows.
    bool camera = app().isSourceTypeAvailable(ImageSource::Camera);
    app().bundle().prefetchImages({"background_screen.png", "gallery_btn.png", "History_btn1.png", "History_btn2.png",
                                   "Layout_btn1.png", "Layout_btn2.png", "Location_btn1.png", "Location_btn2.png",
                                   camera ? "camera_btn1.png" : "snapshot_btn1.png",
                                   camera ? "camera_btn2.png" : "snapshot_btn2.png", "Favourites_btn1.png",
                                   "Favourites_btn2.png", "Guide_btn1.png", "Guide_btn2.png"});
    return true;
}

void MainViewController::viewDidLoad() {
    Bundle& bundle = app().bundle();

    galaryButton = menuButton({0, 58, 320, 220}, nullptr, nullptr);
    galaryButton->setName("galaryButton");
    imageIndex = 0;

    desButton = menuButton({0, 290, 160, 58}, "History_btn1.png", "History_btn2.png");
    desButton->setName("desButton");
    desButton->addTarget(this, &MainViewController::desAction, kTouchUpInside);

    layOutButton = menuButton({160, 290, 160, 58}, "Layout_btn1.png", "Layout_btn2.png");
    layOutButton->setName("layOutButton");

    mapButton = menuButton({160, 348, 160, 58}, "Location_btn1.png", "Location_btn2.png");
    mapButton->setName("mapButton");

    bool camera = app().isSourceTypeAvailable(ImageSource::Camera);
    cameraRoll = menuButton({0, 348, 160, 58}, camera ? "camera_btn1.png" : "snapshot_btn1.png",
                            camera ? "camera_btn2.png" : "snapshot_btn2.png");
    cameraRoll->setName("cameraRoll");

    albumButton = menuButton({0, 406, 160, 58}, "Favourites_btn1.png", "Favourites_btn2.png");
    albumButton->setName("albumButton");

    guideButton = menuButton({160, 406, 160, 58}, "Guide_btn1.png", "Guide_btn2.png");
    guideButton->setName("guideButton");

    backgroundView = std::make_shared<ImageView>(bundle.imageNamed("background_screen.png"));
    backgroundView->setFrame({0, 0, 320, 480});
    backgroundView->setUserInteractionEnabled(false);
    backgroundView->setName("backgroundView");
    view()->addSubview(backgroundView);

    auto caption = std::make_shared<ImageView>(bundle.imageNamed("gallery_btn.png"));
    caption->setFrame({80, 230, 180, 25});
    caption->setUserInteractionEnabled(false);
    caption->setName("galleryCaption");
    view()->addSubview(caption);

    // The description panel's pictures, ready before its button is tapped.
    bundle.prefetchImages(
        {"background_description.png", "background_description_cut.png", "back_btn1.png", "back_btn2.png"});

    ViewController::viewDidLoad();
}

void MainViewController::desAction(Control&) {
    Transition transition{TransitionType::MoveIn, TransitionSubtype::FromRight, 0.2};

    desView = std::make_shared<View>(Rect{0, 0, 320, 480});
    desView->setName("desView");
    desView->setBackgroundColor(Color::patternImage(app().bundle().imageNamed("background_description.png")));

    auto text = std::make_shared<TextView>(Rect{3, 50, 312, 455});
    text->setName("descriptionText");
    text->setEditable(false);
    text->setBackgroundColor(Color::black());
    text->setUserInteractionEnabled(true);
    text->setFont(Font::named("Verdana", 15));
    text->setTextColor(Color::rgba(0.996, 0.95, 0.647, 0.5));
    text->setDetectsLinks(true);
    // The view runs 25 points past the bottom of the screen; without room below the text,
    // its last lines could never be scrolled into sight.
    text->setBottomInset(text->frame().maxY() - 480);
    desView->addSubview(text);

    if (auto path = app().bundle().pathForResource("Description", "txt")) {
        if (auto content = readWholeText(*path)) {
            textFromFile = *content;
            text->setText(textFromFile);
        }
    }
    view()->addSubview(desView);

    backgroundView = std::make_shared<ImageView>(app().bundle().imageNamed("background_description_cut.png"));
    backgroundView->setFrame({0, 0, 320, 480});
    backgroundView->setUserInteractionEnabled(false);
    backgroundView->setName("backgroundView");
    desView->addSubview(backgroundView);

    auto back = Button::custom({-8, 1.5, 74, 50}, app().bundle().imageNamed("back_btn1.png"),
                               app().bundle().imageNamed("back_btn2.png"));
    back->setName("backButton");
    back->addTarget(this, &MainViewController::backAction, kTouchUpInside);
    back->addTarget(this, &MainViewController::playSound1, kTouchDown);
    desView->addSubview(back);

    i = 0;
    desView->layer().addAnimation(transition, "animation");
    app().sleepFor(0.38);
    playSound();
}

void MainViewController::backAction(Control&) {
    std::shared_ptr<View>* panel = nullptr;
    Transition transition{TransitionType::Reveal, TransitionSubtype::FromRight, 0.3};
    switch (i) {
        case 0: panel = &desView; break;
        case 1: panel = &mapView; break;
        case 2:
            panel = &tempView;
            transition = {TransitionType::Fade, TransitionSubtype::FromLeft, 0.3};
            break;
        default: return;
    }
    if (*panel) (*panel)->removeFromSuperview();
    view()->layer().addAnimation(transition, "animation");
}

std::shared_ptr<MainViewController> MainViewController::pushFresh(NavigationController& navigation) {
    auto fresh = ViewController::create<MainViewController>(navigation.app());
    navigation.pushViewController(fresh, false);
    navigation.setViewControllers({fresh});
    return fresh;
}

void MainViewController::playSound() { app().playSound(app().bundle().resourcePath() + "/2.wav"); }

void MainViewController::playSound1() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

void MainViewController::playSound2() { app().playSound(app().bundle().resourcePath() + "/button-47.wav"); }
