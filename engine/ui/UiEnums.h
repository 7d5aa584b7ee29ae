/*
 * Pairs enumerators with the strings that stand for them in scene and template files, one table
 * per enumeration. The strings match the enumerators' spelling, and changing one would stop
 * existing files that use the old name from matching. The tables sit outside the namespace, so
 * they spell out eng:: in full.
 */
#pragma once
// File names of the toolkit's enumerations (scene and template files write enumerations by name).
#include "engine/core/Fields.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/SizeStretch.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiTypes.h"

// Names repeat between tables: Left is in both Pivot and TextAlign, and Horizontal is in
// FillDirection, StretchStyle and ScrollAxis, so a string has a meaning only together with its
// enumeration.
ENG_ENUM(eng::Pivot, {eng::Pivot::TopLeft, "TopLeft"}, {eng::Pivot::Top, "Top"},
         {eng::Pivot::TopRight, "TopRight"}, {eng::Pivot::Left, "Left"}, {eng::Pivot::Centre, "Centre"},
         {eng::Pivot::Right, "Right"}, {eng::Pivot::BottomLeft, "BottomLeft"}, {eng::Pivot::Bottom, "Bottom"},
         {eng::Pivot::BottomRight, "BottomRight"})
ENG_ENUM(eng::SpriteKind, {eng::SpriteKind::Simple, "Simple"}, {eng::SpriteKind::Sliced, "Sliced"},
         {eng::SpriteKind::Filled, "Filled"})
ENG_ENUM(eng::FillDirection, {eng::FillDirection::Horizontal, "Horizontal"},
         {eng::FillDirection::Vertical, "Vertical"}, {eng::FillDirection::Radial360, "Radial360"})
ENG_ENUM(eng::TextAlign, {eng::TextAlign::Left, "Left"}, {eng::TextAlign::Centre, "Centre"},
         {eng::TextAlign::Right, "Right"})
ENG_ENUM(eng::TextOverflow, {eng::TextOverflow::Shrink, "Shrink"}, {eng::TextOverflow::Clamp, "Clamp"},
         {eng::TextOverflow::ResizeFreely, "ResizeFreely"}, {eng::TextOverflow::ResizeHeight, "ResizeHeight"})
ENG_ENUM(eng::TweenStyle, {eng::TweenStyle::Once, "Once"}, {eng::TweenStyle::Loop, "Loop"},
         {eng::TweenStyle::PingPong, "PingPong"})
ENG_ENUM(eng::StretchStyle, {eng::StretchStyle::Horizontal, "Horizontal"},
         {eng::StretchStyle::Vertical, "Vertical"}, {eng::StretchStyle::Both, "Both"})
ENG_ENUM(eng::ScrollAxis, {eng::ScrollAxis::Horizontal, "Horizontal"},
         {eng::ScrollAxis::Vertical, "Vertical"})
