/*
 * Gives compile-time names to the string keys that DialogManager looks up, so a misspelt name
 * fails to build, while a wrong string shows up only when the lookup runs. SetupMasterData answers
 * a key without a row with an error log and a single OK button.
 */
#pragma once
// DialogKey: the IDs of the Dialog master rows that the screens open.

namespace Zelt::App::Dialog::DialogKey {

// The text must equal the row's ID in the master data. Being pointers, two keys compared with ==
// compare addresses, not text.
inline constexpr const char* k_homeContinueConfirm = "d_home_continue_confirm";
inline constexpr const char* k_homeDiscardConfirm = "d_home_discard_confirm";
inline constexpr const char* k_homeDiscardCompleted = "d_home_discard_completed";
inline constexpr const char* k_homeReleaseButtonConfirm = "d_home_release_button_confirm";
inline constexpr const char* k_homeReleaseMagicianStyleConfirm = "d_home_release_magician_style_confirm";
inline constexpr const char* k_homeQuitGameConfirm = "d_home_quit_game_confirm";
inline constexpr const char* k_homeResumeUnusable = "d_home_resume_unusable";
inline constexpr const char* k_homeRunDiscarded = "d_home_run_discarded";
inline constexpr const char* k_homeQuitUnsaved = "d_home_quit_unsaved";
inline constexpr const char* k_commissionGetRewardConfirm = "d_commission_get_reward_confirm";
inline constexpr const char* k_commissionCannotGetRewardDialogConfirm = "d_commission_cannot_get_reward_confirm";
inline constexpr const char* k_shopConfirm = "d_shop_confirm";
inline constexpr const char* k_shopLeaveConfirm = "d_shop_leave_confirm";
inline constexpr const char* k_restHealCompleted = "d_rest_heal_completed";
// Here the string has "cardenhance" as one word, while k_cardEnhanceConfirm uses "card_enhance",
// so a key cannot be derived from its constant's name.
inline constexpr const char* k_restCardEnhanceCompleted = "d_rest_cardenhance_completed";
inline constexpr const char* k_storySkipConfirm = "d_story_skip_confirm";
inline constexpr const char* k_menuTitlebackConfirm = "d_menu_titleback_confirm";
inline constexpr const char* k_menuHomebackConfirm = "d_menu_homeback_confirm";
inline constexpr const char* k_cardEnhanceConfirm = "d_card_enhance_confirm";
inline constexpr const char* k_cardRemoveConfirm = "d_card_remove_confirm";
inline constexpr const char* k_charmSubAbilityRedraw = "d_charm_subability_redraw";
inline constexpr const char* k_charmSubAbilityRedrawNext = "d_charm_subability_redraw_next";
inline constexpr const char* k_charmSubAbilityRedrawBackNext = "d_charm_subability_redraw_back_next";
inline constexpr const char* k_settingModifyConfirm = "d_setting_modify_confirm";
inline constexpr const char* k_closetInterruptionConfirm = "d_closet_interruption_confirm";
inline constexpr const char* k_turnend_confirm = "d_turnend_confirm";
inline constexpr const char* k_tutorialEnd_confirm = "d_tutorial_end_confirm";
inline constexpr const char* k_bgmChangeConfirm = "d_bgmchange_confirm";
// The string says "recommend_confirm" where the name says Recommendation; search for both when
// changing it.
inline constexpr const char* k_bgmChangeRecommendation = "d_bgmchange_recommend_confirm";
inline constexpr const char* k_pointExchangeConfirm = "d_pointexchange_confirm";
inline constexpr const char* k_steamCloudCheck = "d_steamcloud_check";
// This key and the next differ only in the last word. Swapping them still compiles and opens the
// other row's dialog.
inline constexpr const char* k_steamCloudConfirmLocal = "d_steamcloud_confirm_local";
inline constexpr const char* k_steamCloudConfirmCloud = "d_steamcloud_confirm_cloud";

}  // namespace Zelt::App::Dialog::DialogKey
