/*
 * Holds the mascot's lines as one XML document in a raw string literal. The string is written byte
 * for byte as the text asset, so its markup rules are XML's.
 */
#include "TextAsset.h"

namespace demopack {

// Lines of an entry are separated by line breaks; continuation lines start at
// the left margin, since the program keeps every character but the entry's
// outer white space.
std::string zelvicText() {
  // The literal opens straight into the XML declaration, with no leading newline. "&amp;" stands
  // for one ampersand. The second Story entry is a CDATA section with indentation around it, and
  // that indentation counts as the entry's outer white space.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<all>
  <Uranai>
    <data>きょうのうんせいは……だいきち！
ゆっくり進めば、いいことがあるよ。
ラッキーアイテムは、みどりのはっぱ。</data>
    <data>Today's fortune: a small, happy surprise.
Walk slowly and look around you.
Lucky colour: sea green.</data>
    <data>ちゅうきち。
あせらず、一歩ずつね。
I believe in you!</data>
  </Uranai>
  <Serif>
    <data>ぼくはゼルビック。
ちいさなカメだよ。
よろしくね！</data>
    <data>Hello! I'm Zelvic.
I live on your desktop now.
Please be gentle with my shell.</data>
    <data>おしごと、おつかれさま。
ちょっと休けいしない？
A cup of tea &amp; a little nap?</data>
  </Serif>
  <Song>
    <data>♪ ゆっくり ゆっくり すすもうよ
♪ いそがなくても だいじょうぶ
♪ お日さま ぽかぽか いい気もち</data>
    <data>♪ Slow and steady,
♪ shell upon my back,
♪ the sun is warm and the sea is blue.</data>
  </Song>
  <Story>
    <data>むかしむかし、
うさぎとカメが かけっこをしました。
カメは休まずに 歩きつづけて……
さいごに ゴールしたのは カメでした。</data>
    <data>
      <![CDATA[Once upon a time, a little turtle
wanted to see the mountains.
It took a hundred days,
but the view was worth every step.]]>
    </data>
  </Story>
  <Ten>
    <data>きょうは いいお天気。
こうらを ほしたくなるね。</data>
    <data>It looks like rain today.
Don't forget your umbrella!
(I always carry my shell.)</data>
    <data>あしたは くもり のち はれ。
雨のにおいも すきだよ。</data>
  </Ten>
  <Voice>
    <data>ふわぁ……ねむい。</data>
    <data>こうら、ぴかぴか？</data>
    <data>Hi there!</data>
    <data>Let's take a little break.</data>
    <data>クリックしてみてね！</data>
    <data>Slow is fine, too.</data>
  </Voice>
</all>
)";
}

}  // namespace demopack
