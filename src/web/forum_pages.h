#pragma once
// The forum's addresses: the base address followed by a fixed path and query.
// Nothing is URL-encoded.

#include "platform/text/text.h"
#include "web/forum_settings.h"

namespace korvane {

inline Text ProfilePage() { return ForumBaseAddress() + "/home.php?mod=space&do=profile&from=space"; }
inline Text UserGroupPage() { return ForumBaseAddress() + "/home.php?mod=spacecp&ac=usergroup"; }
inline Text ForumHomePage() { return ForumBaseAddress(); }
inline Text SignedInBadge() { return ForumBaseAddress() + "/static/image/common/wb.png"; }
inline Text SignInTaskUrl() { return ForumBaseAddress() + "/home.php?mod=task&do=apply&id=2"; }
inline Text LoginPage() { return ForumBaseAddress() + "/member.php?mod=logging&action=login"; }
// The design addresses of two links of MainWindow.
inline Text CreditShowLink() { return ForumBaseAddress() + "/home.php?mod=spacecp&ac=credit&showcredit=1"; }
inline Text ReferralHomeLink() { return ForumBaseAddress() + "/?fromuser=qorvix"; }
inline Text CaptchaImage() { return ForumBaseAddress() + "/waf_captcha/"; }

}  // namespace korvane
