/*
 * Checks how nodes and components are found and copied: scene-wide searches, queries up and down
 * the tree, lookup by name, path or tag, and Clone. Enemies carry a distinct hp number, so a list
 * of numbers shows both what a query returned and in which order. The clone tests build a small
 * subtree whose Linker components hold handles, copy it, and check that handles into the subtree
 * point into the copy while others stay as they were.
 */
#include <memory>

#include "SceneTestFixture.h"
#include "engine/scene/Find.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine::Test {
namespace {

// Not derived from Component, so a query for it shows that searches also match on an interface
// that a component implements.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual int Hp() const = 0;
};

class Enemy : public Component, public IDamageable {
public:
    explicit Enemy(int hp) : m_hp(hp) {}
    int Hp() const override { return m_hp; }

private:
    int m_hp;
};

// Derived from Enemy to show that a query for the base type finds it too, while a query for Boss
// leaves plain enemies out.
class Boss : public Enemy {
public:
    using Enemy::Enemy;
};

// Works for any found type with an Hp method, be it the interface or a component class, and keeps
// the order of the search result.
template <class T>
std::vector<int> Hps(const std::vector<T*>& found) {
    std::vector<int> hps;
    for (const T* t : found) hps.push_back(t->Hp());
    return hps;
}

using Ints = std::vector<int>;

class HierarchyTest : public SceneTest {};

TEST_F(HierarchyTest, FindAllVisitsLiveNodesInCreationOrderWhateverTheirScene) {
    SceneNode& a = SceneNode::Create("a");
    a.AddComponent<Enemy>(1);
    SceneNode& hidden = SceneNode::Create("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Boss>(2);
    SceneNode& kept = SceneNode::Create("kept");
    kept.AddComponent<Enemy>(3);
    Scenes::MakePersistent(kept);
    // Created after "kept" but placed under "hidden": its 4 comes after 3 in the result, so the
    // order is that of creation and not of the tree. Its parent also makes it inactive.
    SceneNode::Create("under", &hidden).AddComponent<Enemy>(4);
    SceneNode& late = SceneNode::Create("late");
    late.AddComponent<Enemy>(5);
    // Only the component is disabled and not its node; it is found even by the default search,
    // which looks at whether nodes are active.
    late.AddComponent<Enemy>(6).SetEnabled(false);

    EXPECT_EQ(Hps(FindAll<IDamageable>()), (Ints{1, 3, 5, 6}));
    EXPECT_EQ(Hps(FindAll<IDamageable>(IncludeInactive::Yes)), (Ints{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Hps(FindAll<Boss>(IncludeInactive::Yes)), (Ints{2}));
    EXPECT_TRUE(FindAll<Boss>().empty());
    EXPECT_EQ(FindFirst<Boss>(), nullptr);
    ASSERT_NE(FindFirst<Boss>(IncludeInactive::Yes), nullptr);
    EXPECT_EQ(FindFirst<Enemy>()->Hp(), 1);

    // The mark alone hides nothing; hp 1 drops out of the result only after the Step below.
    Destroy(a);
    EXPECT_EQ(Hps(FindAll<Enemy>()), (Ints{1, 3, 5, 6})) << "marked objects live until the destruction step";
    Step();
    EXPECT_EQ(Hps(FindAll<Enemy>()), (Ints{3, 5, 6}));
}

TEST_F(HierarchyTest, ComponentQueriesWalkPreOrderSelfFirst) {
    SceneNode& root = SceneNode::Create("root");
    root.AddComponent<Enemy>(1);
    SceneNode& c1 = SceneNode::Create("c1", &root);
    c1.AddComponent<Enemy>(2);
    SceneNode& c1a = SceneNode::Create("c1a", &c1);
    c1a.AddComponent<Enemy>(3);
    SceneNode& c2 = SceneNode::Create("c2", &root);
    c2.AddComponent<Enemy>(4);
    SceneNode& c2a = SceneNode::Create("c2a", &c2);
    c2a.AddComponent<Enemy>(5);
    SceneNode::Create("c3", &root).AddComponent<Enemy>(6);
    // Added after the whole tree exists, yet its 7 comes second in the results, because a node's
    // own components are listed before those of its children.
    root.AddComponent<Boss>(7);
    c2.SetActive(false);

    // Root gives 1 and 7, c1 gives 2, its child c1a gives 3; the inactive c2 is passed over
    // together with c2a, and c3 gives 6.
    EXPECT_EQ(Hps(root.GetComponentsInChildren<IDamageable>()), (Ints{1, 7, 2, 3, 6}));
    EXPECT_EQ(Hps(root.GetComponentsInChildren<IDamageable>(IncludeInactive::Yes)),
              (Ints{1, 7, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Hps(root.GetComponents<Enemy>()), (Ints{1, 7}));
    EXPECT_EQ(c1.GetComponentInChildren<Boss>(), nullptr);
    EXPECT_EQ(c2.GetComponentInChildren<Enemy>(), nullptr) << "an inactive node is skipped by default";
    EXPECT_EQ(c2.GetComponentInChildren<Enemy>(IncludeInactive::Yes)->Hp(), 4);
    EXPECT_EQ(c1a.GetComponentInParent<Enemy>()->Hp(), 3);
    EXPECT_EQ(c1a.GetComponentInParent<Boss>()->Hp(), 7);
    // Node c2a was never switched off itself, but under the inactive c2 it counts as inactive too.
    // Both 5 and 4 are passed over and the search ends at the root's 1.
    EXPECT_EQ(c2a.GetComponentInParent<Enemy>()->Hp(), 1) << "inactive nodes on the way are skipped";
    EXPECT_EQ(c2a.GetComponentInParent<Enemy>(IncludeInactive::Yes)->Hp(), 5);
    EXPECT_EQ(root.GetComponent<Transform>(), &root.GetTransform());
    EXPECT_EQ(root.GetComponent<Component>(), &root.GetTransform()) << "the Transform comes first";
}

TEST_F(HierarchyTest, FindByNameOrPathSeesActiveNodesOnlyButTransformFindSeesAll) {
    SceneNode& ui = SceneNode::Create("UI");
    SceneNode& panel = SceneNode::Create("Panel", &ui);
    SceneNode& button = SceneNode::Create("Button", &panel);
    SceneNode& other = SceneNode::Create("Other");
    SceneNode& otherButton = SceneNode::Create("Button", &other);
    otherButton.SetTag("Player");

    struct Case {
        const char* query;
        SceneNode* expected;
    };
    // A path without a leading slash may begin at any depth, while one with a slash must begin at
    // a root, so "/Panel/Button" fails. Path parts must be direct parent and child, so "UI/Button"
    // fails as well. "Button" alone fits two nodes and gives the one created first.
    const std::vector<Case> cases = {
        {"Button", &button},          {"Panel/Button", &button},
        {"UI/Panel/Button", &button}, {"/UI/Panel/Button", &button},
        {"/Panel/Button", nullptr},   {"Other/Button", &otherButton},
        {"Missing", nullptr},         {"", nullptr},
        {"UI/Button", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneNode::Find(c.query), c.expected) << c.query;

    // Also makes the button below it inactive, so the plain name now falls through to the other
    // Button.
    panel.SetActive(false);
    EXPECT_EQ(SceneNode::Find("Panel/Button"), nullptr);
    EXPECT_EQ(SceneNode::Find("Button"), &otherButton);
    // The path is relative to the transform it is called on, and inactive nodes are included.
    EXPECT_EQ(ui.GetTransform().Find("Panel/Button"), &button.GetTransform());
    EXPECT_EQ(ui.GetTransform().Find("Panel/Missing"), nullptr);
    EXPECT_EQ(SceneNode::FindWithTag("Player"), &otherButton);
    other.SetActive(false);
    EXPECT_EQ(SceneNode::FindWithTag("Player"), nullptr);
}

class Linker : public Component {
public:
    Handle<SceneNode> inside;
    Handle<SceneNode> outside;
    Handle<Linker> peer;
    int value = 0;
    // Starts at -1, a count no node can have, so that a missing Awake can be told from a node
    // without children.
    int childCountInAwake = -1;

protected:
    void Awake() override { childCountInAwake = GetTransform().ChildCount(); }
    // Names the handles that Clone has to look at. One that points into the copied subtree is
    // redirected to its counterpart; "outside" is offered in the same way and keeps its target.
    void RemapHandles(const HandleRemapper& remapper) override {
        remapper.Remap(inside);
        remapper.Remap(outside);
        remapper.Remap(peer);
    }
};

// Opts out of cloning through the constant, although its data could be copied.
class Unique : public Component {
public:
    static constexpr bool kCloneable = false;
};

// The unique_ptr member removes the implicit copy constructor, so this type cannot be copied even
// without setting kCloneable.
class MoveOnly : public Component {
    std::unique_ptr<int> m_owned = std::make_unique<int>(1);
};

TEST_F(HierarchyTest, CloneCopiesTheSubtreeAndRemapsHandlesIntoIt) {
    SceneNode& elsewhere = SceneNode::Create("elsewhere");
    SceneNode& enemy = SceneNode::Create("enemy");
    enemy.SetTag("Foe");
    enemy.SetLayer(3);
    enemy.GetTransform().SetLocalPosition({1, 2, 3});
    SceneNode& weapon = SceneNode::Create("weapon", &enemy);
    Linker& weaponLinker = weapon.AddComponent<Linker>();
    weaponLinker.value = 9;
    weaponLinker.SetEnabled(false);
    SceneNode::Create("sheath", &weapon).SetActive(false);
    Linker& linker = enemy.AddComponent<Linker>();
    linker.value = 7;
    linker.inside = &weapon;
    linker.outside = &elsewhere;
    linker.peer = &weaponLinker;
    linker.childCountInAwake = -1;  // so that only the copy's own Awake can set it

    SceneNode& copy = enemy.Clone();
    EXPECT_NE(&copy, &enemy);
    EXPECT_EQ(copy.Name(), "enemy");
    EXPECT_EQ(copy.Tag(), "Foe");
    EXPECT_EQ(copy.Layer(), 3);
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.GetScene(), Scenes::Active());
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    Linker* copied = copy.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 7);
    // The copy's Awake saw one child, the weapon, which is possible only if the children were
    // copied before any Awake ran.
    EXPECT_EQ(copied->childCountInAwake, 1) << "Awake waits until the whole copy exists";
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    SceneNode& copiedWeapon = copy.GetTransform().GetChild(0).GetNode();
    EXPECT_EQ(copied->inside.Get(), &copiedWeapon);
    EXPECT_EQ(copied->outside.Get(), &elsewhere);
    // Handles to components are redirected as well as handles to nodes: the copied peer is the
    // Linker on the copied weapon.
    EXPECT_EQ(copied->peer.Get(), copiedWeapon.GetComponent<Linker>());
    EXPECT_EQ(copiedWeapon.GetComponent<Linker>()->value, 9);
    EXPECT_FALSE(copiedWeapon.GetComponent<Linker>()->Enabled());
    ASSERT_NE(copiedWeapon.GetTransform().Find("sheath"), nullptr);
    EXPECT_FALSE(copiedWeapon.GetTransform().Find("sheath")->GetNode().ActiveSelf());
    EXPECT_EQ(linker.inside.Get(), &weapon) << "the original is untouched";
    EXPECT_NE(copy.InstanceId(), enemy.InstanceId());
}

TEST_F(HierarchyTest, CloneUnderAParentKeepsEitherTheWorldOrTheLocalPose) {
    SceneNode& source = SceneNode::Create("source");
    source.GetTransform().SetLocalPosition({1, 2, 3});
    SceneNode& parent = SceneNode::Create("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});

    // With true the copy keeps its place in the world: under a parent at x = 10 with scale 2, its
    // local x becomes (1 - 10) / 2 = -4.5. With false the local values are kept and the parent
    // moves the copy to (10 + 2 * 1, 2 * 2, 2 * 3) = (12, 4, 6).
    SceneNode& world = source.Clone(&parent, true);
    SceneNode& local = source.Clone(&parent, false);
    EXPECT_EQ(world.Parent(), &parent);
    const Vector3 w = world.GetTransform().Position();
    // Compared with a tolerance because the kept world pose goes through a division and back in
    // floating point.
    EXPECT_NEAR(w.x, 1.0f, 1e-5f);
    EXPECT_NEAR(w.y, 2.0f, 1e-5f);
    EXPECT_NEAR(w.z, 3.0f, 1e-5f);
    EXPECT_NEAR(world.GetTransform().LossyScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(local.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(local.GetTransform().Position(), Vector3(12, 4, 6));
    // Cloning a node under itself copies the subtree as it was before.
    SceneNode& nested = parent.Clone(&parent);
    // The copy holds the two earlier clones and not itself; the parent has those two plus the
    // copy, which makes three.
    EXPECT_EQ(nested.GetTransform().ChildCount(), 2);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 3);
}

TEST_F(HierarchyTest, CloneRefusesComponentsThatCannotBeCopiedAndMakesNothing) {
    SceneNode& a = SceneNode::Create("a");
    // Sits on a child, so the refusal has to come from a check of the whole subtree and not just
    // of the node being cloned.
    SceneNode::Create("child", &a).AddComponent<Unique>();
    SceneNode& b = SceneNode::Create("b");
    b.AddComponent<MoveOnly>();
    // Every node has one Transform, so this counts the nodes, inactive ones included; an equal
    // count afterwards shows that no half-made copy stays behind.
    const std::size_t before = FindAll<Transform>(IncludeInactive::Yes).size();
    EXPECT_THROW(a.Clone(), InvalidOperationError);
    EXPECT_THROW(b.Clone(), InvalidOperationError);
    EXPECT_EQ(FindAll<Transform>(IncludeInactive::Yes).size(), before);
}

}  // namespace
}  // namespace Zelt::Engine::Test
