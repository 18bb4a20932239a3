// The pictures of a picked answer: two periods of the wave, high and low to
// scale, the shortest and longest period over the tolerances behind it; and
// the circuit with each part's value written on it, the screens' five drawn
// as their screens draw them, the astable as its usual schematic. Both are
// drawn at the size they are shown, so that their words keep their size on
// a phone, and each has a text alternative.
'use strict';

(() => {
  const shared = window.zorDesign;
  const { words, si, percent, element, svg } = shared;
  const n = (v) => Number(v.toFixed(3));

  // --- The wave.

  // Its layout for a width: the margins, and where its lines go; narrow,
  // the duty and the spread take a line more each.
  function waveLayout(width) {
    const narrow = width < 480;
    return { width, narrow, left: 12, fLine: 18, dutyLine: narrow ? 36 : 18, tLine: narrow ? 60 : 44, mark: narrow ? 68 : 52, top: narrow ? 82 : 66, bottom: narrow ? 162 : 146 };
  }

  // The picture of a wave at its layout `l`: its text alternative as its
  // title; the spread over the tolerances on its last line (or two).
  function wavePicture(l, alternative, spreadWords, from, ...children) {
    const spreadLine = l.bottom + 24;
    const height = spreadLine + (l.narrow ? 22 : 8);
    const spread = l.narrow
      ? svg('text', { x: l.left, y: spreadLine, class: 'wave-text wave-faint-text' }, svg('tspan', { x: l.left }, spreadWords), svg('tspan', { x: l.left, dy: 18 }, from))
      : svg('text', { x: l.left, y: spreadLine, class: 'wave-text wave-faint-text' }, `${spreadWords} ${from}`);
    return svg(
      'svg',
      { viewBox: `0 0 ${l.width} ${height}`, width: String(l.width), height: String(height), role: 'img', 'aria-label': alternative, class: 'design-wave' },
      svg('title', {}, alternative),
      ...children,
      spread,
    );
  }
  // A time's mark from a to b: a line, its ends marked.
  const markOf = (a, b, y) => svg('path', { class: 'wave-mark', d: `M ${n(a)} ${y} L ${n(b)} ${y} M ${n(a)} ${y - 6} L ${n(a)} ${y + 6} M ${n(b)} ${y - 6} L ${n(b)} ${y + 6}` });

  // A one-shot's pulse: from the trigger, high for the pulse's time, the
  // shortest and longest pulse over the tolerances behind it.
  function drawPulse(d, pulseText, width) {
    const pulse = d.pulse_s;
    const [shortest, longest] = d.range?.pulse_s ?? [pulse, pulse];
    const l = waveLayout(width);
    const span = width - 2 * l.left;
    // Time to x: the trigger at a fifth of the width, the longest pulse
    // ending at four fifths.
    const slowest = Math.max(longest, pulse);
    const scale = (span * 0.6) / slowest;
    const start = l.left + span * 0.2;
    const x = (t) => start + t * scale;
    const path = (p) => `M ${n(l.left)} ${l.bottom} L ${n(x(0))} ${l.bottom} L ${n(x(0))} ${l.top} L ${n(x(p))} ${l.top} L ${n(x(p))} ${l.bottom} L ${n(width - l.left)} ${l.bottom}`;
    const shown = pulseText ?? si(pulse, 's');
    const from = `${words.from} ${si(shortest, 's')} ${words.to} ${si(longest, 's')}`;
    const alternative = `${words.pulseWave}: ${words.pulse} ${shown}; ${words.pulseSpread} ${from}.`;
    return wavePicture(
      l,
      alternative,
      words.pulseSpread,
      from,
      svg('path', { class: 'wave-faint', 'data-pulse': String(shortest), d: path(shortest) }),
      svg('path', { class: 'wave-faint', 'data-pulse': String(longest), d: path(longest) }),
      svg('path', { class: 'wave', 'data-pulse': String(pulse), d: path(pulse) }),
      markOf(x(0), x(pulse), l.mark),
      svg('text', { x: n(x(pulse / 2)), y: l.tLine, 'text-anchor': 'middle', class: 'wave-text', 'data-value': String(pulse) }, `t = ${shown}`),
      svg('text', { x: l.left, y: l.fLine, class: 'wave-text' }, `${words.pulse} ${shown}`),
    );
  }

  // `band`: where simulation puts the frequency, as [low, high] shares of
  // the formula's; marked where the first period would end by it.
  function drawWave(d, frequencyText, periodText, width, band) {
    if (d.period_s === undefined && d.pulse_s !== undefined) return drawPulse(d, frequencyText, width);
    const period = d.period_s;
    const high = d.high_s ?? period / 2;
    const fraction = high / period;
    const [shortest, longest] = d.range?.period_s ?? [period, period];
    const l = waveLayout(width);
    const span = width - 2 * l.left;
    // Time to x: two of the longest periods fill the width; the nominal one
    // too, should rounding put it above the longest.
    const slowest = Math.max(longest, period, shortest);
    const scale = span / (2 * slowest);
    const x = (t) => l.left + t * scale;
    const wave = (p, h) => {
      let path = `M ${n(x(0))} ${l.bottom}`;
      for (let k = 0; k < 2; ++k) {
        const start = x(k * p);
        const fall = x(k * p + h);
        const end = x((k + 1) * p);
        path += ` L ${n(start)} ${l.top} L ${n(fall)} ${l.top} L ${n(fall)} ${l.bottom} L ${n(end)} ${l.bottom}`;
      }
      return path;
    };
    const frequency = frequencyText ?? si(d.frequency_hz, 'Hz');
    const periodShown = periodText ?? si(period, 's');
    const label = [
      `${words.period} ${periodShown}`,
      `${words.frequency} ${frequency}`,
      ...(d.duty !== undefined ? [`${words.dutyWord} ${percent(d.duty)}`] : []),
    ].join(', ');
    const from = `${words.from} ${si(shortest, 's')} ${words.to} ${si(longest, 's')}`;
    const alternative = `${words.wave}: ${label}; ${words.spread} ${from}.`;
    return wavePicture(
      l,
      alternative,
      words.spread,
      from,
      svg('path', { class: 'wave-faint', 'data-period': String(shortest), 'data-high': String(shortest * fraction), d: wave(shortest, shortest * fraction) }),
      svg('path', { class: 'wave-faint', 'data-period': String(longest), 'data-high': String(longest * fraction), d: wave(longest, longest * fraction) }),
      svg('path', { class: 'wave', 'data-period': String(period), 'data-high': String(high), d: wave(period, high) }),
      // The period's mark: a line over the first period.
      markOf(x(0), x(period), l.mark),
      svg('text', { x: n(Math.max(x(period / 2), l.left + 60)), y: l.tLine, 'text-anchor': 'middle', class: 'wave-text', 'data-value': String(period) }, `T = ${periodShown}`),
      svg('text', { x: l.left, y: l.fLine, class: 'wave-text', 'data-value': String(d.frequency_hz) }, `f = ${frequency}`),
      ...(d.duty !== undefined
        ? [svg('text', { x: l.narrow ? l.left : width - l.left, y: l.dutyLine, 'text-anchor': l.narrow ? 'start' : 'end', class: 'wave-text', 'data-value': String(d.duty) }, `${words.dutyWord} ${percent(d.duty)}`)]
        : []),
      ...(band ? [bandMark(band, period, x, l, width, d)] : []),
    );
  }

  function bandMark(band, period, x, l, width, d) {
    const inside = (v) => Math.min(width - l.left, Math.max(l.left, v));
    const from = inside(x(period / band[1]));
    const to = inside(x(period / band[0]));
    return svg(
      'rect',
      { class: 'wave-band', x: n(from), y: l.mark + 4, width: n(Math.max(1, to - from)), height: 8, 'data-band': band.join(':') },
      svg('title', {}, `${words.simulated}: ${si(d.frequency_hz * band[0], 'Hz')} – ${si(d.frequency_hz * band[1], 'Hz')}`),
    );
  }

  // --- The circuits, on a grid of 10 px: wires, parts and their values.

  function drawing() {
    const parts = [];
    const add = (e) => (parts.push(e), e);
    const d = {
      parts,
      wire: (...points) => add(svg('path', { class: 'circuit-wire', d: points.map(([px, py], i) => `${i ? 'L' : 'M'} ${px} ${py}`).join(' ') })),
      dot: (px, py) => add(svg('circle', { class: 'circuit-dot', cx: px, cy: py, r: 3 })),
      text: (px, py, s, anchor = 'start', cls = 'circuit-text') => add(svg('text', { x: px, y: py, 'text-anchor': anchor, class: cls }, s)),
      // A resistor across (x1, y1)-(x2, y2), horizontal or vertical.
      // `below`: how far below the resistor's middle its value goes.
      resistor(x1, y1, x2, y2, name, value, side = 'after', below = 14) {
        const vertical = x1 === x2;
        const mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        if (vertical) {
          d.wire([x1, y1], [x1, my - 20]);
          d.wire([x1, my + 20], [x1, y2]);
          add(svg('rect', { class: 'circuit-part', x: x1 - 8, y: my - 20, width: 16, height: 40 }));
          const tx = side === 'after' ? x1 + 14 : x1 - 14;
          const anchor = side === 'after' ? 'start' : 'end';
          d.text(tx, my - 3, name, anchor, 'circuit-name');
          if (value) d.text(tx, my + below, value, anchor, 'circuit-value');
        } else {
          d.wire([x1, y1], [mx - 20, y1]);
          d.wire([mx + 20, y1], [x2, y1]);
          add(svg('rect', { class: 'circuit-part', x: mx - 20, y: y1 - 8, width: 40, height: 16 }));
          const ty = side === 'after' ? y1 + 24 : y1 - 12;
          d.text(mx, ty, value ? `${name} ${value}` : name, 'middle', 'circuit-name');
        }
      },
      capacitor(x1, y1, x2, y2, name, value, side = 'after') {
        const vertical = x1 === x2;
        const mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        if (vertical) {
          d.wire([x1, y1], [x1, my - 4]);
          d.wire([x1, my + 4], [x1, y2]);
          d.wire([x1 - 12, my - 4], [x1 + 12, my - 4]);
          d.wire([x1 - 12, my + 4], [x1 + 12, my + 4]);
          const tx = side === 'after' ? x1 + 18 : x1 - 18;
          const anchor = side === 'after' ? 'start' : 'end';
          d.text(tx, my - 3, name, anchor, 'circuit-name');
          if (value) d.text(tx, my + 14, value, anchor, 'circuit-value');
        } else {
          d.wire([x1, y1], [mx - 4, y1]);
          d.wire([mx + 4, y1], [x2, y1]);
          d.wire([mx - 4, y1 - 12], [mx - 4, y1 + 12]);
          d.wire([mx + 4, y1 - 12], [mx + 4, y1 + 12]);
          const ty = side === 'after' ? y1 + 28 : y1 - 18;
          d.text(mx, ty, value ? `${name} ${value}` : name, 'middle', 'circuit-name');
        }
      },
      ground(px, py) {
        d.wire([px, py], [px, py + 8]);
        d.wire([px - 12, py + 8], [px + 12, py + 8]);
        d.wire([px - 7, py + 13], [px + 7, py + 13]);
      },
      arrow(px, py, label) {
        add(svg('path', { class: 'circuit-arrow', d: `M ${px} ${py} l -10 -5 l 0 10 z` }));
        if (label) d.text(px + 4, py + 5, label, 'start', 'circuit-name');
      },
      // A logic element: a box with its symbol, an inverting output.
      gate(px, py, symbol, anchor = 'start') {
        add(svg('rect', { class: 'circuit-part', x: px, y: py, width: 44, height: 56 }));
        d.text(anchor === 'start' ? px + 6 : px + 38, py + 18, symbol, anchor, 'circuit-name');
        add(svg('circle', { class: 'circuit-part', cx: px + 48, cy: py + 28, r: 4 }));
      },
      chip(px, py, w, h, name) {
        add(svg('rect', { class: 'circuit-part', x: px, y: py, width: w, height: h }));
        d.text(px + w / 2, py + h / 2 + 5, name, 'middle', 'circuit-name');
      },
      pin: (px, py, number, anchor) => d.text(px, py, String(number), anchor, 'circuit-pin'),
      // The timer's supply pins 4 and 8 from the rail at `rail` down to the
      // chip's top, the rail's junction marked at `junction`.
      supply(x4, x8, rail, top, junction) {
        d.wire([x4, rail], [x4, top]);
        d.wire([x8, rail], [x8, top]);
        d.pin(x4 - 4, top - 4, 4, 'end');
        d.pin(x8 + 4, top - 4, 8, 'start');
        d.dot(junction, rail);
      },
      // The timer's pin 1 from the chip's bottom at x, and pin 5's 10 nF from
      // its right edge at (right, y), each to ground.
      grounds(x, bottom, right, y) {
        d.wire([x, bottom], [x, 250]);
        d.pin(x + 5, bottom + 14, 1, 'start');
        d.ground(x, 250);
        d.capacitor(right, y, right + 40, y, '10n', '', 'after');
        d.pin(right + 4, y - 4, 5, 'start');
        d.wire([right + 40, y], [right + 40, 250]);
        d.ground(right + 40, 250);
      },
    };
    return d;
  }

  // The three gate generators as their screens draw them: two elements in a
  // ring, C1 over it from the first's inputs to the output, R1 below from
  // the first's inputs to the point between the elements.
  function gates(symbol, anchor) {
    return (v) => {
      const d = drawing();
      d.capacitor(40, 40, 230, 40, 'C1', v.c1, 'before');
      d.wire([40, 40], [40, 190]);
      d.wire([230, 40], [230, 108], [270, 108]);
      d.arrow(280, 108, '');
      d.gate(70, 80, symbol, anchor);
      d.gate(160, 80, symbol, anchor);
      d.wire([40, 100], [70, 100]);
      d.wire([40, 116], [70, 116]);
      d.dot(40, 100);
      d.dot(40, 116);
      d.wire([122, 108], [140, 108], [140, 100], [160, 100]);
      d.wire([140, 108], [140, 116], [160, 116]);
      d.wire([212, 108], [230, 108]);
      d.dot(230, 108);
      d.dot(140, 108);
      d.resistor(40, 190, 140, 190, 'R1', v.r1);
      d.wire([140, 190], [140, 116]);
      d.text(284, 96, words.russian ? 'Вых.' : 'Out', 'start', 'circuit-name');
      return { width: 330, height: 240, parts: d.parts };
    };
  }

  const circuits = {
    nand: gates('&', 'start'),
    nor: gates('1', 'start'),
    not: gates('1', 'end'),
    // The NE555 as its screen draws it: R1 from the output back down to the
    // trigger and threshold (2, 6), C1 from them to ground, 1 kΩ from the
    // supply to the output.
    ne555(v) {
      const d = drawing();
      d.wire([170, 60], [170, 80]);
      d.wire([140, 80], [140, 60], [170, 60]);
      d.wire([140, 60], [118, 60]);
      d.text(114, 66, '+U', 'end', 'circuit-name');
      d.pin(136, 76, 4, 'end');
      d.pin(174, 76, 8, 'start');
      d.dot(140, 60);
      d.resistor(170, 60, 300, 60, '1k', '', 'before');
      d.chip(110, 80, 120, 120, 'NE555');
      d.wire([60, 30], [300, 30], [300, 140]);
      d.dot(300, 60);
      d.resistor(60, 30, 60, 130, 'R1', v.r1, 'before');
      d.wire([60, 130], [60, 170]);
      d.wire([60, 130], [110, 130]);
      d.wire([60, 170], [110, 170]);
      d.pin(106, 126, 2, 'end');
      d.pin(106, 166, 6, 'end');
      d.dot(60, 130);
      d.dot(60, 170);
      d.capacitor(60, 170, 60, 250, 'C1', v.c1, 'before');
      d.ground(60, 250);
      d.wire([230, 140], [330, 140]);
      d.dot(300, 140);
      d.arrow(340, 140, '');
      d.pin(234, 136, 3, 'start');
      d.grounds(170, 200, 230, 180);
      return { width: 380, height: 280, shift: 40, parts: d.parts };
    },
    // The multivibrator as its screen draws it: the collector resistors R1
    // and R4 outside, the base resistors R2 = R3 = R inside, C1 = C2 = C
    // across from each collector to the other transistor's base.
    multivibrator(v) {
      const d = drawing();
      d.wire([40, 30], [330, 30]);
      d.arrow(340, 30, 'U+');
      d.resistor(40, 30, 40, 130, 'R1', '', 'before');
      d.resistor(110, 30, 110, 130, 'R2', v.r1, 'after');
      // (Its value a line lower than R2's, which stands beside it.)
      d.resistor(250, 30, 250, 130, 'R3', v.r1, 'before', 34);
      d.resistor(320, 30, 320, 130, 'R4', '', 'after');
      [40, 110, 250, 320].forEach((px) => d.dot(px, 30));
      d.capacitor(40, 150, 250, 150, 'C1', v.c1, 'before');
      d.capacitor(110, 190, 320, 190, 'C2', v.c1, 'after');
      d.wire([40, 130], [40, 240]);
      d.wire([320, 130], [320, 240]);
      d.wire([250, 130], [250, 150]);
      d.wire([110, 130], [110, 190]);
      d.dot(40, 150);
      d.dot(320, 190);
      d.wire([250, 150], [250, 250], [280, 250]);
      d.wire([110, 190], [110, 250], [80, 250]);
      // The transistors: base bar, collector up, emitter down to ground.
      for (const [bx, cx] of [[80, 40], [280, 320]]) {
        d.wire([bx, 235], [bx, 265]);
        d.wire([bx, 242], [cx, 240]);
        d.wire([bx, 258], [cx, 275]);
        d.ground(cx, 275);
      }
      return { width: 390, height: 300, parts: d.parts };
    },
  };

  // The astable's drawing, R1 from +U to discharge (7), R2 from there to
  // threshold and trigger (6, 2), C1 from them to ground; with `diode`, a
  // diode across R2 that charges C1 through R1 alone.
  function astable(v, diode) {
    const d = drawing();
    d.text(60, 17, '+U', 'middle', 'circuit-name');
    d.wire([60, 20], [60, 40], [210, 40]);
    d.resistor(60, 40, 60, 120, 'R1', v.r1, 'before');
    d.resistor(60, 120, 60, 200, 'R2', v.r2, 'before');
    d.capacitor(60, 200, 60, 250, 'C1', v.c1, 'before');
    d.ground(60, 250);
    d.chip(130, 80, 100, 140, 'NE555');
    d.supply(170, 210, 40, 80, 170);
    d.wire([60, 120], [130, 120]);
    d.pin(126, 116, 7, 'end');
    d.dot(60, 120);
    d.wire([60, 200], [100, 200], [100, 160], [130, 160]);
    d.wire([100, 200], [130, 200]);
    d.pin(126, 156, 6, 'end');
    d.pin(126, 196, 2, 'end');
    d.dot(60, 200);
    d.dot(100, 200);
    if (diode) {
      // Anode at the discharge pin's side, cathode at the capacitor's.
      d.wire([84, 120], [84, 150]);
      d.parts.push(svg('path', { class: 'circuit-part', d: 'M 76 150 L 92 150 L 84 164 Z' }));
      d.wire([76, 164], [92, 164]);
      d.wire([84, 164], [84, 200]);
      d.dot(84, 120);
      d.dot(84, 200);
    }
    d.wire([230, 120], [290, 120]);
    d.arrow(300, 120, '');
    d.pin(234, 116, 3, 'start');
    d.grounds(180, 220, 230, 180);
    return { width: 370, height: 280, shift: 40, parts: d.parts };
  }
  circuits['ne555-astable'] = (v) => astable(v, false);
  circuits['ne555-astable-diode'] = (v) => astable(v, true);
  // The one-shot as it is usually drawn: R1 from +U to discharge and
  // threshold (7, 6), C1 from them to ground, the trigger (2) as its input.
  circuits['ne555-monostable'] = (v) => {
    const d = drawing();
    d.text(60, 17, '+U', 'middle', 'circuit-name');
    d.wire([60, 20], [60, 40], [210, 40]);
    d.resistor(60, 40, 60, 130, 'R1', v.r1, 'before');
    d.capacitor(60, 130, 60, 250, 'C1', v.c1, 'before');
    d.ground(60, 250);
    d.chip(130, 80, 100, 140, 'NE555');
    d.supply(170, 210, 40, 80, 170);
    d.wire([60, 130], [100, 130], [100, 120], [130, 120]);
    d.wire([100, 130], [100, 160], [130, 160]);
    d.pin(126, 116, 7, 'end');
    d.pin(126, 156, 6, 'end');
    d.dot(60, 130);
    d.dot(100, 130);
    d.wire([84, 205], [124, 205]);
    d.parts.push(svg('path', { class: 'circuit-arrow', d: 'M 130 205 l -10 -5 l 0 10 z' }));
    d.pin(126, 200, 2, 'end');
    d.text(84, 226, words.trigger, 'start', 'circuit-name');
    d.wire([230, 120], [290, 120]);
    d.arrow(300, 120, '');
    d.pin(234, 116, 3, 'start');
    d.grounds(180, 220, 230, 180);
    return { width: 370, height: 280, shift: 40, parts: d.parts };
  };

  function drawCircuit(d) {
    const draw = circuits[d.kind];
    if (!draw) return null;
    const v = {
      r1: d.r1_ohms !== undefined ? si(d.r1_ohms, 'ohm', true) : '',
      r2: d.r2_ohms !== undefined ? si(d.r2_ohms, 'ohm', true) : '',
      c1: d.c1_farads !== undefined ? si(d.c1_farads, 'F', true) : '',
    };
    const named = [['R1', v.r1], ['R2', v.r2], ['C1', v.c1]].filter(([, value]) => value).map(([name, value]) => `${name} ${value}`);
    const alternative = `${words.circuit}: ${shared.kindNames[d.kind] ?? d.kind}; ${named.join(', ')}.`;
    const c = draw(v);
    return svg(
      'svg',
      { viewBox: `0 0 ${c.width} ${c.height}`, width: String(c.width), height: String(c.height), role: 'img', 'aria-label': alternative, class: 'design-circuit', 'data-kind': d.kind },
      svg('title', {}, alternative),
      // Room on the left for the values written beside the left-hand parts.
      c.shift ? svg('g', { transform: `translate(${c.shift} 0)` }, ...c.parts) : svg('g', {}, ...c.parts),
    );
  }

  function create() {
    const figure = element('figure', { id: 'design-picture', hidden: '' });
    const waveBox = element('div', { class: 'design-wave-box' });
    const circuitBox = element('div', { class: 'design-circuit-box' });
    figure.append(waveBox, circuitBox);
    let shown = null;
    let drawnWidth = 0;

    function drawShown() {
      if (!shown) return;
      const width = Math.max(240, Math.floor(waveBox.clientWidth || 640));
      drawnWidth = width;
      waveBox.replaceChildren(drawWave(shown.data, shown.frequencyText, shown.periodText, width, shown.band));
    }
    // Redrawn at a new width, so that its words stay at their size.
    new ResizeObserver(() => {
      if (shown && Math.floor(waveBox.clientWidth) !== drawnWidth) drawShown();
    }).observe(waveBox);

    function show(row) {
      shown = row;
      figure.hidden = false;
      const circuit = drawCircuit(row.data.kind ? row.data : { ...row.data, kind: row.kind });
      circuitBox.replaceChildren(...(circuit ? [circuit] : []));
      circuitBox.hidden = !circuit;
      drawShown();
    }
    function clear() {
      shown = null;
      figure.hidden = true;
      waveBox.replaceChildren();
      circuitBox.replaceChildren();
    }
    return { element: figure, show, clear };
  }

  shared.picture = { create, circuits: Object.keys(circuits) };
})();
