#pragma once

// The vendor's contact data, shown by the contact dialog and the picture menu's header.
namespace Vendor {
inline constexpr char BlogUrl[] = "https://www.example.com/muhe/blog";
inline constexpr char SiteUrl[] = "https://www.example.com/muhe/";
inline constexpr char16_t Phone[] = u"138-0000-0000";
inline constexpr char16_t QQ[] = u"10000";
inline constexpr char16_t Msn[] = u"muhe@example.com";
inline constexpr char16_t Email[] = u"muhe@example.com";
} // namespace Vendor
