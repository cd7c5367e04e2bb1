#!/bin/sh
# The shelf's banners under drive against the sample store, with taps only: the banner in the middle of the strip
# asks for the parental gate and hands nothing to the system; closed, it still hands nothing; answered, it hands
# over the banner's own link and nothing else.
# Usage: banner-road.sh DRIVE LOCAL_STORE SAMPLES TRANSLATIONS
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3
translations=$4

export STORYSHELF_STORE=banners STORYSHELF_ACCESS_KEY=h3Tq8Wm2Zr6Yp1Lc
serve "$samples/store"

size=480x360
home="$work/home"
digits="$work/digits"
gate_words "$translations"

begin banners
say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows [] 10'
say 'until idle true'
expect_value opened '[]'
expect_value gate null

# The banner in the middle asks for the gate; closing it hands nothing over.
say 'tap banner-night'
say 'until windows ["parent-gate"] 10'
say 'until idle true'
expect_value opened '[]'
say 'tap gate-close'
say 'until windows [] 10'
say 'until idle true'
expect_value opened '[]'

# Answered, the banner's link leaves the app, and only it.
say 'tap banner-night'
say 'until windows ["parent-gate"] 10'
pass_gate
say 'until windows [] 10'
say 'until idle true'
expect_value opened '["https://storyshelf.example/bedtime"]'
finish
