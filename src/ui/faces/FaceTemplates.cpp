/*
 * Builds the node trees of the cards, charm icons, special cards, banners and windows in code, and
 * registers the builders so that a tree can be made by key. A builder takes a bare root, creates
 * the children with their starting look, and hands pointers to them to the component that drives
 * them. Builders also nest: the card button and the status card contain a card face, while the
 * commentary panel and the special card window are given template keys instead, which Register
 * must have put in the catalogue first.
 */
#include "ui/faces/FaceTemplates.h"

#include "engine/assets/Stowage.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "engine/ui/Selectable.h"

namespace Zelt::App::UI::FaceTemplates {

using namespace Engine;

namespace Layout {

// The set is parsed on the first call and kept for the life of the program. Later calls return the
// same pointer, so the focusable buttons built here share one read-only set.
std::shared_ptr<const ClipSet> FocusClips() {
    static const auto clips = ClipSet::FromJson(
        R"({"default":"Default","states":[{"name":"Default","length":0},{"name":"Select","length":0.1}]})");
    return clips;
}

}  // namespace Layout

using namespace Layout;

// Ten entries, grouped by category with rarity rising from 1 to 3 inside each group, then the
// single sabotage entry.
std::vector<CardCategoryChanger::CategorySprite> DefaultFrames() {
    // Attack red, spell blue, assignment green; rarer frames are brighter.
    struct Base {
        int category;
        Color color;
    };
    const Base bases[] = {{0, {0.55f, 0.16f, 0.14f, 1}}, {1, {0.16f, 0.28f, 0.60f, 1}}, {2, {0.17f, 0.48f, 0.25f, 1}}};
    std::vector<CardCategoryChanger::CategorySprite> frames;
    for (const auto& base : bases) {
        for (int rarity = 1; rarity <= 3; ++rarity) {
            // Rarity 1 keeps the base colour, and each step adds 0.15 to all three channels. The
            // attack red (0.55, 0.16, 0.14) becomes (0.85, 0.46, 0.44) at rarity 3. The cap at 1
            // holds a channel in range should a base be made brighter than 0.70; the present ones
            // reach 0.90 at most.
            const float lift = 0.15f * static_cast<float>(rarity - 1);
            Color c{std::min(1.0f, base.color.r + lift), std::min(1.0f, base.color.g + lift),
                    std::min(1.0f, base.color.b + lift), 1};
            frames.push_back({base.category, rarity, "", c});
        }
    }
    // Outside the loop, because this category has one entry instead of three; it is listed under
    // rarity 1.
    frames.push_back({3, 1, "", Color{0.25f, 0.22f, 0.28f, 1}});  // sabotage
    return frames;
}

// Shared in the same way as FocusClips. Default and sabotage loop until another state is played,
// while the other three states run once.
std::shared_ptr<const ClipSet> CostClips() {
    static const auto clips = ClipSet::FromJson(R"({"default":"Default","states":[
        {"name":"Default","length":1,"loop":true},{"name":"insufficiency","length":0.2},{"name":"debuff","length":0.2},
        {"name":"upgrade","length":0.4},{"name":"sabotage","length":1,"loop":true}]})");
    return clips;
}

// Everything visible goes under AnimationRoot, whose rectangle is handed to the face, so the whole
// card can be moved or scaled without touching root, which a parent may be laying out.
CommonCardUIImage& BuildCardFace(SceneNode& root) {
    Place(root, {0, 0}, {k_cardWidth, k_cardHeight});
    SceneNode& animationRoot = Stretch(SceneNode::CreateUi("AnimationRoot", &root));

    SceneNode& frame = Stretch(SceneNode::CreateUi("Frame", &animationRoot));
    frame.AddComponent<Ui::Image>().SetRaycastTarget(false);
    auto& changer = frame.AddComponent<CardCategoryChanger>();
    changer.SetCategorySprites(DefaultFrames());

    SceneNode& picture = Place(SceneNode::CreateUi("Picture", &animationRoot), {0, 55}, {216, 162});
    auto& rawImage = picture.AddComponent<Ui::Image>();
    rawImage.SetRaycastTarget(false);
    rawImage.SetPreserveAspect(true);
    // Disabled from the start, since an enabled image without a picture would draw as a plain
    // white box.
    rawImage.SetEnabled(false);

    // Right of the cost badge, so a long name shrunk to the box never runs under it.
    auto& name = MakeText("Name", animationRoot, {22, 150}, {184, 32}, 22);
    name.SetAlignment(Ui::TextAnchor::MiddleCenter);

    // The badge covers x from -118 to -74 and the name box from -70 to 114, which leaves a gap of
    // 4. Moving or widening either one needs the other checked.
    SceneNode& costBadge = Place(SceneNode::CreateUi("Cost", &animationRoot), {-96, 146}, {44, 44});
    costBadge.AddComponent<Ui::Image>().SetColor(Color{0.95f, 0.80f, 0.25f, 1});
    auto& cost = MakeText("CostText", costBadge, {0, 0}, {44, 44}, 26);
    cost.SetAlignment(Ui::TextAnchor::MiddleCenter);
    cost.SetColor(Color{0.1f, 0.1f, 0.1f, 1});
    auto& costAnimation = costBadge.AddComponent<ClipPlayer>(CostClips());

    auto area = MakeVerticalScrollArea("DescriptionArea", animationRoot, {0, -95}, {216, 130}, 130);
    area.viewport->AddComponent<Ui::Image>().SetColor(Color{0.08f, 0.08f, 0.10f, 0.85f});
    auto& scroll = *area.scroll;
    auto& description = MakeContentText("Description", *area.content, {0, -65}, {204, 126}, 18);
    description.SetAlignment(Ui::TextAnchor::UpperLeft);

    auto& face = root.AddComponent<CommonCardUIImage>();
    // The parts are matched by position, so this order must follow the fields of the face's parts
    // structure.
    face.SetParts({&costAnimation, &name, &description, &rawImage, &cost, &changer,
                   animationRoot.GetRectTransform()});
    face.SetScrollArea(&scroll);
    return face;
}

// The face is built on root itself, so the face, the engine button, the clip player and the button
// component all sit on one node.
CommonCardUISelectableButton& BuildCardButton(SceneNode& root) {
    AddFocusFrame(root, 10, k_focusFrameColor);
    BuildCardFace(root);
    // The frame and the picture refuse raycasts, so this fully transparent image takes the pointer
    // over the whole card. It covers the rectangle that BuildCardFace gave to root.
    root.AddComponent<Ui::Image>().SetColor(Color{1, 1, 1, 0});  // the hit area
    root.AddComponent<Ui::Button>();
    root.AddComponent<ClipPlayer>(Layout::FocusClips());
    // Added last, when the image, the engine button and the player on the same node already exist.
    return root.AddComponent<CommonCardUISelectableButton>();
}

// The face component is on the child named Card and not on root, so a caller that starts from root
// has to look among the children for it.
void BuildStatusCard(SceneNode& root) {
    Place(root, {0, 0}, {k_cardWidth, k_cardHeight});
    BuildCardFace(SceneNode::CreateUi("Card", &root));
}

CommonCharmUIImage& BuildCharmIcon(SceneNode& root) {
    Place(root, {0, 0}, {120, 120});
    auto& image = Stretch(SceneNode::CreateUi("Picture", &root)).AddComponent<Ui::Image>();
    image.SetPreserveAspect(true);
    // The box spans x from 16 to 64 and y from -60 to -20, so it sits in the lower right corner
    // and reaches 4 past the icon's right edge.
    auto& count = MakeText("Count", root, {40, -40}, {48, 40}, 26);
    count.SetAlignment(Ui::TextAnchor::MiddleCenter);
    // The count starts hidden; the icon component receives the text and can activate its node.
    count.GetNode().SetActive(false);
    auto& player = root.AddComponent<ClipPlayer>(ClipSet::FromJson(
        R"({"default":"Default","states":[{"name":"Default","length":0},{"name":"Use","length":0.5}]})"));
    auto& icon = root.AddComponent<CommonCharmUIImage>();
    icon.SetParts(&image, &count, &player);
    return icon;
}

// Both variants share the backgrounds, picture and texts. With summon set, root gets the derived
// component and two extra nodes at the foot, and the caller still receives the base type.
CommonSpecialCardUIImage& BuildSpecialCardFace(SceneNode& root, bool summon) {
    Place(root, {0, 0}, {k_cardWidth, k_cardHeight});
    SceneNode& animationRoot = Stretch(SceneNode::CreateUi("AnimationRoot", &root));
    SceneNode& backgroundRoot = Stretch(SceneNode::CreateUi("Backgrounds", &animationRoot));
    std::vector<SceneNode*> backgrounds;
    const Color colors[] = {{0.25f, 0.20f, 0.40f, 1}, {0.45f, 0.35f, 0.10f, 1}, {0.50f, 0.15f, 0.45f, 1}};
    // The bound, the colours and k_backgroundNames go together by index: a fourth background needs
    // an entry in both arrays and a higher bound here.
    for (int i = 0; i < 3; ++i) {
        SceneNode& bg = Stretch(SceneNode::CreateUi(k_backgroundNames[i], &backgroundRoot));
        bg.AddComponent<Ui::Image>().SetColor(colors[i]);
        // All three start hidden, so no background shows until one is activated.
        // SpecialCardBackgrounds receives them in the order of the names.
        bg.SetActive(false);
        backgrounds.push_back(&bg);
    }
    auto& bgs = backgroundRoot.AddComponent<SpecialCardBackgrounds>();
    bgs.SetBackgrounds(backgrounds);
    // The ability texts are what the card is read for. A little larger than a card's description:
    // where the two are shown together (the records), five of these share a row that four cards fill.
    // The picture gives way to them.
    auto& picture = Place(SceneNode::CreateUi("Picture", &animationRoot), {0, 70}, {216, 124}).AddComponent<Ui::Image>();
    picture.SetPreserveAspect(true);
    picture.SetEnabled(false);
    auto& name = MakeText("Name", animationRoot, {0, 150}, {220, 32}, 22);
    name.SetAlignment(Ui::TextAnchor::MiddleCenter);
    // The boxes are stacked with gaps of 4: the picture ends at y 8, this text runs from 4 to -76
    // and the passive text from -80 to -160. Making one taller means moving the others.
    auto& summonText = MakeText("SummonText", animationRoot, {0, -36}, {228, 80}, 19);
    auto& passiveText = MakeText("PassiveText", animationRoot, {0, -120}, {228, 80}, 19);
    CommonSpecialCardUIImage* face = nullptr;
    if (summon) {
        auto& special = root.AddComponent<SpecialCardUIImage>();
        // A summoned card cannot be used, so its turns left take the use guide's place at the foot
        // rather than lying over the familiar's picture.
        SceneNode& summonNode = Place(SceneNode::CreateUi("SummonUI", &animationRoot), {0, -175}, {160, 30});
        // The plate runs from y -160 to -190. It begins where the passive text ends and hangs 20
        // below the card's lower edge at -170.
        summonNode.AddComponent<Ui::Image>().SetColor(Color{0, 0, 0, 0.6f});
        auto& summonUI = summonNode.AddComponent<SpecialCardSummonUI>();
        auto& turns = MakeText("Turns", summonNode, {0, 0}, {156, 28}, 18);
        turns.SetAlignment(Ui::TextAnchor::MiddleCenter);
        summonUI.SetTurnText(&turns);
        // The turns start hidden and the guide below starts shown. They have the same position and
        // size, so showing both would draw one over the other.
        summonNode.SetActive(false);
        SceneNode& guide = Place(SceneNode::CreateUi("ButtonGuide", &animationRoot), {0, -175}, {160, 30});
        guide.AddComponent<Ui::Image>().SetColor(Color{0.05f, 0.06f, 0.09f, 0.85f});
        // The decide key on the device in use, and what it does here.
        auto& guideText = MakeText("Text", guide, {0, 0}, {156, 28}, 16);
        guideText.SetAlignment(Ui::TextAnchor::MiddleCenter);
        guideText.GetNode()
            .AddComponent<KeyGuideText>()
            .SetEntries({InputManagement::KeyGuide(InputManagement::HintKey::Submit, "BATTLE_GUIDE_USE")});
        special.SetSummonParts(&summonUI, &guide);
        face = &special;
    } else {
        face = &root.AddComponent<CommonSpecialCardUIImage>();
    }
    // One call serves both variants through the base pointer. The first three parts are texts of
    // the same type, so the compiler would not notice if they were swapped.
    face->SetParts({&name, &summonText, &passiveText, &picture, &bgs, animationRoot.GetRectTransform()});
    return *face;
}

namespace {
// A column starts with no height and takes it from the banners put into it: the layout group
// stacks them and the fitter follows the preferred height. The width stays at 420 because the
// horizontal fit is unconstrained.
SceneNode& Column(const std::string& name, SceneNode& parent) {
    SceneNode& column = Place(SceneNode::CreateUi(name, &parent), {0, 0}, {420, 0});
    RectTransform& rect = *column.GetRectTransform();
    // With the pivot at the top left corner, a column that gains height grows downwards and its
    // top stays where the panel put it.
    rect.SetPivot({0, 1});
    column.AddComponent<Ui::VerticalLayoutGroup>();
    column.AddComponent<Ui::SizeFitter>().SetFit(Ui::FitMode::Unconstrained, Ui::FitMode::PreferredSize);
    return column;
}

// Hung from the banner's top edge, which stays where it is as the banner fits its height to them.
SceneNode& HangFromTop(SceneNode& node, float x, float top, Vector2 size) {
    // Both anchors meet in one point, so the size given is the real size, and the pivot on the top
    // edge makes a growing node extend downwards.
    RectTransform& rect = *node.GetRectTransform();
    rect.SetAnchorMin({0.5f, 1.0f});
    rect.SetAnchorMax({0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    // The distance is given as a positive number and negated because y points up: a top of 5 puts
    // the node's upper edge at -5.
    rect.SetAnchoredPosition({x, -top});
    rect.SetSizeDelta(size);
    return node;
}

// The same width as the 420 written in Column, so the two have to change together.
constexpr float k_bannerWidth = 420.0f;
// Below a banner's lowest part: its text, the title or the card preview.
constexpr float k_bannerMargin = 14.0f;

// Shared by both banners, which differ only in how far down the name and the text begin. The
// banner component must already be on root, since the parts are handed to it at the end.
void BannerTexts(CommentaryBannerBase& banner, SceneNode& root, float nameTop, float textTop) {
    auto& name = MakeText("Name", root, {}, {}, 24);
    // Measured from the banner's left edge, the name covers 60 to 400. The commentary banner's
    // icon covers 10 to 50, so the two stay apart.
    HangFromTop(name.GetNode(), 20, nameTop, {340, 36});
    // The text fills its box's width but for a margin each side; the box takes the text's height.
    SceneNode& body = HangFromTop(SceneNode::CreateUi("Description", &root), 0, textTop, {400, 0});
    auto& text = MakeText("Text", body, {}, {}, 18);
    // On a stretched node the size is relative to the parent: -20 in a box 400 wide gives a text
    // 380 wide, with 10 free on each side.
    Stretch(text.GetNode()).GetRectTransform()->SetSizeDelta({-20, 0});
    text.SetAlignment(Ui::TextAnchor::UpperLeft);
    banner.SetTexts(&name, &text, {&body});
    banner.SetFitMargin(k_bannerMargin);
}
}  // namespace

// The banners are opaque: they open over the field's figures and a card's picture, which showed
// through behind their text.
CommentaryBanner& BuildCommentaryBanner(SceneNode& root) {
    Place(root, {0, 0}, {k_bannerWidth, 180});
    root.AddComponent<Ui::Image>().SetColor(Color{0.08f, 0.08f, 0.12f, 1.0f});
    // The preferred size is what the column's layout works with, so it has to be present beside
    // the rectangle's own size. The height of 180 is only a starting value, as the banner fits
    // itself to its text.
    root.AddComponent<Ui::LayoutElement>().SetPreferredSize({k_bannerWidth, 180});
    SceneNode& title = HangFromTop(SceneNode::CreateUi("Title", &root), 0, 5, {k_bannerWidth, 50});
    auto& icon = Place(SceneNode::CreateUi("Icon", &title), {-180, 0}, {40, 40}).AddComponent<Ui::Image>();
    auto& banner = root.AddComponent<CommentaryBanner>();
    BannerTexts(banner, root, 12, 50);
    banner.SetParts(&icon, &title);
    return banner;
}

UnitAbilityBanner& BuildUnitAbilityBanner(SceneNode& root) {
    Place(root, {0, 0}, {k_bannerWidth, 220});
    root.AddComponent<Ui::Image>().SetColor(Color{0.10f, 0.06f, 0.14f, 1.0f});
    root.AddComponent<Ui::LayoutElement>().SetPreferredSize({k_bannerWidth, 220});
    std::vector<UnitIcon*> icons;
    for (int i = 0; i < k_unitIconCount; ++i) {
        // The icons stand at x -150, -90 and -30, each 50 wide with a gap of 10. They end 55 below
        // the top edge, and so the name starts at 62 and the text at 100.
        SceneNode& node = HangFromTop(SceneNode::CreateUi("Unit" + std::to_string(i), &root), -150.0f + 60.0f * i, 5, {50, 50});
        auto& icon = node.AddComponent<UnitIcon>();
        icon.SetImage(&node.AddComponent<Ui::Image>());
        icons.push_back(&icon);
    }
    auto& banner = root.AddComponent<UnitAbilityBanner>();
    BannerTexts(banner, root, 62, 100);
    banner.SetIcons(icons);
    return banner;
}

CommentaryPanel& BuildCommentaryPanel(SceneNode& root) {
    // Root has no size and serves as the point from which the guide and the columns are placed.
    Place(root, {0, 0}, {0, 0});
    // The guide has no picture of its own: a framed plate that names the key which opens the panel
    // (a plain image would draw as a white box).
    // A gap from the corner it hangs off, so that it never seems to lie on the window it explains.
    SceneNode& guide = Place(SceneNode::CreateUi("Guide", &root), {72, -30}, {120, 60});
    guide.AddComponent<Ui::Image>().SetColor(Color{0.85f, 0.72f, 0.4f, 1});
    // The plate is 6 smaller than the guide in both directions, so 3 of the guide's gold shows on
    // every side as the frame.
    SceneNode& plate = TemplateLayout::MakePanel("Plate", guide, {0, 0}, {114, 54}, Color{0.08f, 0.08f, 0.12f, 1});
    auto& label = TemplateLayout::MakeLabel("Text", plate, "", {0, 0}, {108, 52}, 19);
    label.SetWrapping(true);
    label.GetNode().AddComponent<KeyGuideText>().SetEntries({InputManagement::KeyGuide(InputManagement::HintKey::Commentary, "Commentary_Guide")});
    auto& openButton = guide.AddComponent<Ui::Button>();
    // Pressing the guide must not take the selection from the widget that is being explained.
    openButton.SetSelectsOnPress(false);
    guide.SetActive(false);
    SceneNode& area = Stretch(SceneNode::CreateUi("CommentaryArea", &root));
    SceneNode& column1 = Column("Column1", area);
    SceneNode& column2 = Column("Column2", area);
    area.SetActive(false);
    // The panel and its controller sit on root and not on the guide or the area, both of which
    // have just been hidden.
    auto& panel = root.AddComponent<CommentaryPanel>();
    // The banners are passed as template keys, so both banner templates have to be registered
    // before the panel can create one.
    panel.SetParts({&guide, &area, column1.GetRectTransform(), column2.GetRectTransform(), &openButton,
                    k_commentaryBannerKey, k_unitAbilityBannerKey});
    root.AddComponent<CommentaryPanelController>().SetPanel(&panel);
    return panel;
}

// The visible parts hang under BaseCharm, while CommentaryTarget lies beside it under root and
// gives the commentary a rectangle to attach to.
CharmInformationWindow& BuildCharmInformationWindow(SceneNode& root) {
    Place(root, {0, 0}, {560, 640});
    // Opaque: whatever stands behind it must not read through its text area.
    SceneNode& base = Stretch(SceneNode::CreateUi("BaseCharm", &root));
    base.AddComponent<Ui::Image>().SetColor(Color{0.08f, 0.08f, 0.12f, 1.0f});
    // Hung from the top edge, which stays where it is when the window fits its height to the texts.
    auto fromTop = [](SceneNode& node) -> SceneNode& {
        // Only the anchors move and the pivot stays in the middle, so a y value below is the
        // distance from the top edge to the node's centre.
        node.GetRectTransform()->SetAnchorMin({0.5f, 1.0f});
        node.GetRectTransform()->SetAnchorMax({0.5f, 1.0f});
        return node;
    };
    // From the top edge down, the icon takes 30 to 170, the name 178 to 222 and the scroll area
    // 260 to 620, which leaves 20 of the 640 below it.
    auto& icon = fromTop(Place(SceneNode::CreateUi("Icon", &base), {0, -100}, {140, 140})).AddComponent<Ui::Image>();
    auto& name = MakeText("Name", base, {0, -200}, {500, 44}, 30);
    fromTop(name.GetNode());
    name.SetAlignment(Ui::TextAnchor::MiddleCenter);
    auto area = MakeVerticalScrollArea("ScrollArea", base, {0, -440}, {500, 360}, 600);
    fromTop(area.scroll->GetNode());
    auto& scroll = *area.scroll;
    auto& main = MakeContentText("MainAbility", *area.content, {0, -60}, {480, 110}, 22);
    // The drawn sub abilities stand apart from the charm's own ability: below a rule, in their own colour.
    SceneNode& rule = Place(SceneNode::CreateUi("SubAbilityRule", area.content), {0, -130}, {480, 2});
    rule.GetRectTransform()->SetAnchorMin({0.5f, 1.0f});
    rule.GetRectTransform()->SetAnchorMax({0.5f, 1.0f});
    rule.AddComponent<Ui::Image>().SetColor(Color{k_subAbilityColor.r, k_subAbilityColor.g, k_subAbilityColor.b, 0.6f});
    // Hidden at first, so that a charm without sub abilities does not show a line with nothing
    // under it.
    rule.SetActive(false);
    auto& sub = MakeContentText("SubAbilities", *area.content, {0, -240}, {480, 220}, 20);
    sub.SetColor(k_subAbilityColor);
    SceneNode& target = Stretch(SceneNode::CreateUi("CommentaryTarget", &root));
    auto& window = root.AddComponent<CharmInformationWindow>();
    CharmInformationWindow::Parts parts{&name, &main, &sub, &icon, &scroll, target.GetRectTransform(), &base};
    // These two fields are set by name after the positional ones. The fit depends on the top
    // anchors set above: with centred anchors the parts would shift whenever the height changed.
    parts.subAbilityRule = &rule;
    parts.fitToContent = true;
    window.SetParts(parts);
    return window;
}

// Fills its parent with a dark backdrop. The card row is left empty, and the window receives it
// together with the key of the special card face.
SpecialCardWindow& BuildSpecialCardWindow(SceneNode& root) {
    Stretch(root);
    root.AddComponent<Ui::Image>().SetColor(Color{0.05f, 0.05f, 0.08f, 0.9f});
    SceneNode& cards = Place(SceneNode::CreateUi("SpecialCards", &root), {0, 40}, {900, 380});
    cards.AddComponent<Ui::HorizontalLayoutGroup>();
    // Makes one button with the same set of components as BuildCardButton. It captures root by
    // reference, which is fine because it is used only inside this call.
    auto button = [&](const char* name, Vector2 at) -> SelectableButton& {
        SceneNode& node = Place(SceneNode::CreateUi(name, &root), at, {220, 70});
        node.AddComponent<Ui::Image>().SetColor(Color{0.3f, 0.3f, 0.4f, 1});
        node.AddComponent<Ui::Button>();
        node.AddComponent<ClipPlayer>(FocusClips());
        return node.AddComponent<SelectableButton>();
    };
    auto& submit = button("SubmitButton", {140, -300});
    auto& cancel = button("CancelButton", {-140, -300});
    // Each link works in one direction, so both are needed to move from one button to the other
    // and back. They match the positions, with cancel on the left.
    submit.SetLeft(&cancel);
    cancel.SetRight(&submit);
    // The two messages occupy the same box, so only one of them should be active at a time; the
    // window gets both nodes to switch between.
    auto& valid = MakeText("MessageValid", root, {0, 300}, {900, 50}, 28);
    auto& empty = MakeText("MessageEmpty", root, {0, 300}, {900, 50}, 28);
    auto& group = root.AddComponent<SelectableUIGroup>();
    group.SetLayoutList({&cancel, &submit});
    auto& window = root.AddComponent<SpecialCardWindow>();
    window.SetParts({&group, cards.GetRectTransform(), k_specialCardFaceKey, &submit, &cancel, &valid.GetNode(),
                     &empty.GetNode()});
    return window;
}

// The face is built at once, when this is called, and belongs to the parent's tree. The returned
// function can outlive it.
std::function<Task<>(const std::string&, int, CancellationToken)> MakeLoadingCardFace(SceneNode& parent) {
    Handle<CommonCardUIImage> face(&BuildCardFace(SceneNode::CreateUi("LoadingCard", &parent)));
    // The lambda holds a handle by value, so it notices a destroyed face and returns a finished
    // task. It is not a coroutine itself: it passes on the face's task, which therefore does not
    // depend on the lambda's captures staying alive.
    return [face](const std::string& cardID, int level, CancellationToken ct) -> Task<> {
        if (CommonCardUIImage* live = face.Get()) return live->SetupTask(cardID, level, ct);
        return Task<>::Completed();
    };
}

void Register() {
    // The first key stands for the whole group, so a template added to this function is covered by
    // the same check. Nothing is built here: the builders run when a template is used.
    if (Stowage::Locate<Template>(k_cardFaceKey)) return;
    Stowage::RegisterTemplate(k_cardFaceKey, [](SceneNode& root) { BuildCardFace(root); });
    Stowage::RegisterTemplate(k_cardButtonKey, [](SceneNode& root) { BuildCardButton(root); });
    Stowage::RegisterTemplate(k_statusCardKey, [](SceneNode& root) { BuildStatusCard(root); });
    Stowage::RegisterTemplate(k_charmIconKey, [](SceneNode& root) { BuildCharmIcon(root); });
    // One builder serves two keys, and the flag decides whether the summon parts are added.
    Stowage::RegisterTemplate(k_specialCardFaceKey, [](SceneNode& root) { BuildSpecialCardFace(root, false); });
    Stowage::RegisterTemplate(k_summonSpecialCardFaceKey, [](SceneNode& root) { BuildSpecialCardFace(root, true); });
    Stowage::RegisterTemplate(k_commentaryBannerKey, [](SceneNode& root) { BuildCommentaryBanner(root); });
    Stowage::RegisterTemplate(k_unitAbilityBannerKey, [](SceneNode& root) { BuildUnitAbilityBanner(root); });
    Stowage::RegisterTemplate(k_commentaryPanelKey, [](SceneNode& root) { BuildCommentaryPanel(root); });
    Stowage::RegisterTemplate(k_charmInformationWindowKey, [](SceneNode& root) { BuildCharmInformationWindow(root); });
    Stowage::RegisterTemplate(k_specialCardWindowKey, [](SceneNode& root) { BuildSpecialCardWindow(root); });
}

}  // namespace Zelt::App::UI::FaceTemplates
