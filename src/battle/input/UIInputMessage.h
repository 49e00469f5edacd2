/*
 * Gives each on-screen event its own message type, grouped by the element it comes from, so that a
 * receiver subscribes by type and needs no tag to tell events apart. Templates that take the
 * message type as their parameter supply Publish for messages without data, with an index or with
 * a focus source; the token messages, which carry a pointer, write their own. Each Publish comes
 * in two forms: one takes a broker, the other uses the default broker.
 */
#pragma once
// What the battle views publish on the message broker when the pointer or the on-screen selection
// moves; the player-turn actions take them through their input layers. A battle of its own takes
// them on its own broker (BattleInputData::Broker), the game's battle on the process's.

#include "engine/rx/MessageBroker.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Token;
}

struct UIInputMessage {
    // A message without data: one shared instance per class, made at the first publish.
    template <class T>
    struct SingleBase {
        // T derives from this base and is still incomplete when the base is instantiated. That
        // works because the body of a template's member is compiled only when it is used, by which
        // time T is complete.
        static const T& Instance() {
            static const T s_instance{};
            return s_instance;
        }
        static void Publish() { Publish(Engine::MessageBroker::Default()); }
        static void Publish(Engine::MessageBroker& broker) { broker.Publish(Instance()); }
    };

    struct IndexSelectBase {
        IndexSelectBase(int index, bool fromPointer) : Index(index), FromPointer(fromPointer) {}
        int Index;
        bool FromPointer;
    };

    // Publish builds a T from the index and the flag, so each derived type must inherit the
    // constructors with its own using line; without it the call does not compile.
    template <class T>
    struct IndexSelect : IndexSelectBase {
        using IndexSelectBase::IndexSelectBase;
        static void Publish(int index, bool fromPointer) { Publish(Engine::MessageBroker::Default(), index, fromPointer); }
        static void Publish(Engine::MessageBroker& broker, int index, bool fromPointer) {
            broker.Publish(T(index, fromPointer));
        }
    };

    // Submit carries no index. A receiver that needs to know which card is meant has to keep the
    // one from the last Focus.
    struct Card {
        struct Submit : SingleBase<Submit> {};
        struct Focus : IndexSelect<Focus> {
            using IndexSelect::IndexSelect;
        };
    };
    struct EnemySelectorElement {
        struct Submit : SingleBase<Submit> {};
        struct Select : IndexSelect<Select> {
            using IndexSelect::IndexSelect;
        };
    };
    // A focus from the pointer or from the keys (the view answering a menu the keys chose).
    template <class T>
    struct FocusBase {
        // Set after default construction, so a derived message needs no constructor of its own,
        // unlike those built on IndexSelect.
        bool FromPointer = false;
        static void Publish(bool fromPointer) { Publish(Engine::MessageBroker::Default(), fromPointer); }
        static void Publish(Engine::MessageBroker& broker, bool fromPointer) {
            T message;
            message.FromPointer = fromPointer;
            broker.Publish(message);
        }
    };

    struct TokenStatus {
        struct Focus {
            // The member has the same name as its type, which is why the type is written with its
            // namespace here and in the functions below.
            TokenOperator::Token* Token = nullptr;
            bool FromPointer = false;
            static void Publish(TokenOperator::Token* token, bool fromPointer) {
                // Filled by position: the order of the two members above is part of this call and
                // of the overload below.
                Engine::MessageBroker::Default().Publish(Focus{token, fromPointer});
            }
            static void Publish(Engine::MessageBroker& broker, TokenOperator::Token* token, bool fromPointer) {
                broker.Publish(Focus{token, fromPointer});
            }
        };
        struct Unfocus : SingleBase<Unfocus> {};
        struct Attack : SingleBase<Attack> {};
        // Unlike the other Submit messages this one names its object, so it can be handled without
        // an earlier Focus.
        struct Submit {
            TokenOperator::Token* Token = nullptr;
            static void Publish(TokenOperator::Token* token) { Publish(Engine::MessageBroker::Default(), token); }
            static void Publish(Engine::MessageBroker& broker, TokenOperator::Token* token) {
                broker.Publish(Submit{token});
            }
        };
    };
    struct DeckMenu {
        struct Submit : SingleBase<Submit> {};
        struct Focus : SingleBase<Focus> {};
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct CemeteryMenu {
        struct Submit : SingleBase<Submit> {};
        struct Focus : SingleBase<Focus> {};
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct ExcludeMenu {
        struct Submit : SingleBase<Submit> {};
        struct Focus : SingleBase<Focus> {};
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct TurnEnd {
        struct Submit : SingleBase<Submit> {};
        struct Focus : SingleBase<Focus> {};
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct SpecialCardPanel {
        struct Submit : SingleBase<Submit> {};
        struct Focus : FocusBase<Focus> {};
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct SpecialCardIcon {
        struct Submit : SingleBase<Submit> {};
        struct Select : IndexSelect<Select> {
            using IndexSelect::IndexSelect;
        };
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct CharmTree {
        struct Submit : SingleBase<Submit> {};
        struct Focus : FocusBase<Focus> {};
        struct Unfocus : SingleBase<Unfocus> {};
    };
    struct BackArea {
        struct Submit : SingleBase<Submit> {};
    };
};

}  // namespace Zelt::App::Battle
