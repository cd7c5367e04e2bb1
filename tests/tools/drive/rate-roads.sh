#!/bin/sh
# The rate popup and the language popup under drive against a local store, by taps only. The rate prompt is due
# when the child comes back from a book; each road starts on a new device, so that the prompt is due again: a yes
# that reaches the store page once the gate is passed (a closed gate opens nothing), a no that reaches the letter to
# support the same way, and a close. The language popup opens from the settings and leaves the shelf as it was.
# The gate's question is read from the state and its digits typed on its keys, as a parent reads them.
# Usage: rate-roads.sh DRIVE LOCAL_STORE SAMPLES TRANSLATIONS
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3
translations=$4

export STORYSHELF_STORE=roads STORYSHELF_ACCESS_KEY=q8Lr2Vx7Nw3Kp5Tz
cp -r "$samples/store" "$work/store"
serve "$work/store"
export STORYSHELF_WEBSITE=https://storyshelf.example STORYSHELF_SUPPORT_MAIL=help@storyshelf.example

size=320x240
digits="$work/digits"
gate_words "$translations"
# Each road on a new device.
start() { # NAME
    home="$work/$1"
    mkdir -p "$home"
    begin "$1"
}

# A first start, a book opened from the shelf and left: the prompt is due on the way back.
to_the_prompt() {
    say 'until screen "store" 60'
    say 'until idle true'
    say 'tap privacy-accept'
    say 'until windows []'
    say 'until idle true'
    say 'tap book-little-cloud'
    say 'until screen "book" 60'
    say 'until idle true'
    say 'back'
    say 'until screen "store" 30'
    # The login reminder comes back from a book as well; the rate popup waits for it.
    say 'until windows ["alert-login"] 10'
    say 'until idle true'
    say 'tap alert-cancel'
    say 'until windows ["rate-popup"] 10'
    say 'until idle true'
    expect_value opened '[]'
}

start yes
to_the_prompt
say 'tap rate-yes'
say 'until idle true'
say 'tap rate-store-button'
say 'until windows ["rate-popup","parent-gate"]'
say 'until idle true'
expect_value opened '[]'
say 'tap gate-close'
say 'until windows ["rate-popup"]'
say 'until idle true'
expect_value opened '[]'
say 'tap rate-store-button'
say 'until windows ["rate-popup","parent-gate"]'
pass_gate
say 'until windows []'
expect_value opened '["https://storyshelf.example/s/ge3dg"]'
finish

start no
to_the_prompt
say 'tap rate-no'
say 'until idle true'
say 'tap rate-write'
say 'until windows ["rate-popup","parent-gate"]'
say 'until idle true'
expect_value opened '[]'
pass_gate
say 'until windows []'
case $(value opened) in
'["mailto:help@storyshelf.example?subject='*'&body='*'"]') ;;
*) fail "the letter to support was not opened: $(value opened)" ;;
esac
finish

start close
to_the_prompt
say 'tap rate-close'
say 'until windows []'
say 'until idle true'
expect_value opened '[]'
finish

# The language popup, from the settings behind the gate: it marks Russian, and the shelf stays as it was.
start language
say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows []'
say 'until idle true'
shelf=$(value shelf)
say 'tap settings'
say 'until windows ["parent-gate"]'
pass_gate
say 'until windows []'
# Input is off while the panel slides in from the side.
say 'until idle true'
say 'tap settings-language'
say 'until windows ["language-popup"]'
say 'until idle true'
say 'tap language-en'
say 'wait 1'
expect_value shelf "$shelf"
say 'tap language-close'
say 'until windows []'
expect_value opened '[]'
finish
