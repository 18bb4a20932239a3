// The designer's panel: the options of `zor --design` as fields, the
// designer's table as the command line prints it, and pictures of the wave
// and of the circuit. The designer is the program's own (zor_design,
// exported from the same WebAssembly module), run in an instance of the
// module of its own that never starts the program; window.zor.design gives
// its JSON object. This file holds the words, the designer's runner and the
// fields; design-table.js the table and design-picture.js the pictures, all
// three sharing window.zorDesign.
'use strict';

(() => {
  const zor = window.zor;
  const russian = zor.language === 'ru';

  const words = russian
    ? {
        heading: 'Подбор элементов',
        intro: 'Значения пишутся как в zor --design: 4k7, 4,7 кОм, 0,1 мкФ, 1 кГц, 60%.',
        kind: 'Схема',
        target: 'Что нужно',
        freq: 'Частота',
        duty: 'Заполнение',
        parts: 'Заданные детали',
        series: 'Ряд резисторов',
        capSeries: 'Ряд конденсаторов',
        ranges: 'Где искать и допуски',
        rRange: 'Резисторы, МИН:МАКС',
        cRange: 'Конденсаторы, МИН:МАКС',
        rTolerance: 'Допуск резисторов, %',
        cTolerance: 'Допуск конденсаторов, %',
        count: 'Сколько сочетаний',
        ohms: 'Ом',
        bareCapacitance: (unit) => `без единиц — ${unit}`,
        microfarads: 'мкФ',
        usual: (v) => `${v} (обычно)`,
        netlist: 'схема .cir',
        simulated: 'по моделированию',
        run: 'Подобрать',
        results: 'Результат',
        ready: (n) => (n > 0 ? `Подобрано сочетаний: ${n}.` : 'Рассчитано.'),
        pick: 'Нажмите строку таблицы, чтобы увидеть её сигнал и схему.',
        picked: 'выбрано',
        number: '№',
        actions: 'Действия',
        copy: 'Копировать таблицу',
        copied: 'Таблица скопирована: столбцы разделены табуляцией.',
        notCopied: 'Не удалось скопировать таблицу.',
        loading: 'Загрузка…',
        picture: 'Сигнал',
        period: 'период',
        pulse: 'импульс',
        pulseWave: 'Импульс ждущего мультивибратора',
        pulseSpread: 'импульс при допусках',
        pulseField: 'Импульс',
        trigger: 'Запуск',
        rRange1: 'R1, МИН:МАКС',
        rRange2: 'R2, МИН:МАКС',
        combine: 'Резисторы парами: последовательно или параллельно',
        stock: 'Мои детали: по значению в строке, # — примечание',
        stockFile: 'список',
        stockShort: 'Мои детали',
        warning: 'внимание:',
        frequency: 'частота',
        dutyWord: 'заполнение',
        spread: 'период при допусках',
        from: 'от',
        to: 'до',
        wave: 'Прямоугольный сигнал, два периода',
        circuit: 'Схема',
        units: { s: 'с', Hz: 'Гц', ohm: 'Ом', F: 'Ф' },
        prefixes: { '-15': 'ф', '-12': 'п', '-9': 'н', '-6': 'мк', '-3': 'м', 0: '', 3: 'к', 6: 'М', 9: 'Г', 12: 'Т' },
        comma: ',',
        quote: (label) => `«${label}»`,
        control: (label, code) => `${label}: в значении управляющий символ U+${code}, такие символы не допускаются`,
      }
    : {
        heading: 'Choosing the parts',
        intro: 'Values are written as for zor --design: 4k7, 4.7 kΩ, 0.1 µF, 1 kHz, 60%.',
        kind: 'Circuit',
        target: 'Wanted',
        freq: 'Frequency',
        duty: 'Duty',
        parts: 'Given parts',
        series: 'Resistor series',
        capSeries: 'Capacitor series',
        ranges: 'Where to look, and tolerances',
        rRange: 'Resistors, MIN:MAX',
        cRange: 'Capacitors, MIN:MAX',
        rTolerance: 'Resistor tolerance, %',
        cTolerance: 'Capacitor tolerance, %',
        count: 'How many combinations',
        ohms: 'Ω',
        bareCapacitance: (unit) => `a bare number in ${unit}`,
        microfarads: 'µF',
        usual: (v) => `${v} (default)`,
        netlist: 'netlist .cir',
        simulated: 'simulated',
        run: 'Design',
        results: 'Result',
        ready: (n) => (n > 0 ? `Combinations found: ${n}.` : 'Calculated.'),
        pick: 'Press a row of the table to see its wave and circuit.',
        picked: 'picked',
        number: 'No.',
        actions: 'Actions',
        copy: 'Copy the table',
        copied: 'Table copied, its columns separated by tabs.',
        notCopied: 'The table could not be copied.',
        loading: 'Loading…',
        picture: 'Wave',
        period: 'period',
        pulse: 'pulse',
        pulseWave: 'One-shot pulse',
        pulseSpread: 'pulse with tolerances',
        pulseField: 'Pulse',
        trigger: 'Trigger',
        rRange1: 'R1, MIN:MAX',
        rRange2: 'R2, MIN:MAX',
        combine: 'Resistors in pairs: in series or in parallel',
        stock: 'My parts: one value a line, # for a note',
        stockFile: 'list',
        stockShort: 'My parts',
        warning: 'warning:',
        frequency: 'frequency',
        dutyWord: 'duty',
        spread: 'period with tolerances',
        from: 'from',
        to: 'to',
        wave: 'Square wave, two periods',
        circuit: 'Circuit',
        units: { s: 's', Hz: 'Hz', ohm: 'Ω', F: 'F' },
        prefixes: { '-15': 'f', '-12': 'p', '-9': 'n', '-6': 'µ', '-3': 'm', 0: '', 3: 'k', 6: 'M', 9: 'G', 12: 'T' },
        comma: '.',
        quote: (label) => `“${label}”`,
        control: (label, code) => `${label}: the value holds the control character U+${code}, which is not allowed`,
      };

  // --- The designer in its own instance of the module.

  let designer = null;
  function loadDesigner() {
    designer ??= create_zor({ noInitialRun: true, print() {}, printErr() {} });
    return designer;
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The designer's outcome for the words after --design: { exitCode, output,
  // error, badOption }. The words go as NUL-ended strings, so none may hold
  // a NUL: the fields refuse control characters before they get here. A
  // list of parts in `options.stock` becomes the file the words name.
  async function runDesign(args, options = {}) {
    const module = await loadDesigner();
    if (options.stock !== undefined) module.FS.writeFile(words.stockFile, String(options.stock));
    const bytes = encoder.encode(args.map((a) => `${a}\0`).join(''));
    const input = module._malloc(Math.max(1, bytes.length));
    try {
      module.HEAPU8.set(bytes, input);
      const at = module._zor_design(input, bytes.length, russian ? 1 : 0);
      const size = module._zor_design_size();
      const [code, output, error, badOption] = decoder.decode(module.HEAPU8.subarray(at, at + size)).split('\0');
      return { exitCode: Number(code), output, error, badOption };
    } finally {
      module._free(input);
    }
  }

  // The words for a request: the kind, then each option as `--name=text`,
  // its text as typed; empty options are left out.
  function argsOf(options) {
    const args = [String(options.kind ?? '')];
    for (const [name, value] of Object.entries(options)) {
      if (name === 'kind' || value === undefined || value === null || value === '' || value === false) continue;
      if (name === 'stock') args.push(`--stock=${words.stockFile}`);
      else args.push(value === true ? `--${name}` : `--${name}=${value}`);
    }
    return args;
  }

  // The first control character of a text (C0, DEL or C1), or null: a value
  // holding one is refused whole, so that nothing in it can end the word and
  // start another option.
  function controlCharacter(text, lines = false) {
    const m = (lines ? /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f-\u009f]/ : /[\u0000-\u001f\u007f-\u009f]/).exec(text);
    return m ? m[0].codePointAt(0).toString(16).toUpperCase().padStart(4, '0') : null;
  }

  // The designer's message without the program's name and the pointer to
  // the command line's help, which the page has no use for.
  function messageOf(error) {
    return error
      .replace(/\r?\n$/, '')
      .replace(/^zor: /, '')
      .replace(/; (справка: zor --design --help|see 'zor --design --help')$/, '');
  }

  class DesignError extends Error {
    constructor(message, option) {
      super(message);
      this.option = option;
    }
  }

  // An outcome's error, or a refused control character, as a DesignError.
  function refusal(options) {
    for (const [name, value] of Object.entries(options)) {
      // A list of parts has its lines (and tabs) as a file has.
      const code = controlCharacter(String(value ?? ''), name === 'stock');
      if (code !== null) return new DesignError(words.control(`--${name}`, code), name);
    }
    return null;
  }

  // For scripts and tests: the designer's JSON object for `options` ({ kind,
  // freq, duty, r1, ..., each option's long name without dashes: its text }),
  // or a DesignError with the designer's message and the option it is about.
  zor.design = async (options) => {
    const refused = refusal(options);
    if (refused) throw refused;
    const outcome = await runDesign([...argsOf(options), '--json'], options);
    if (outcome.exitCode !== 0) throw new DesignError(messageOf(outcome.error), outcome.badOption);
    return JSON.parse(outcome.output);
  };

  // --- Numbers as the table writes them: four significant digits, rounded
  // from the value itself, and an SI prefix.

  function si(value, unit, part = false) {
    const symbol = words.units[unit] ?? unit;
    if (!Number.isFinite(value)) return String(value);
    if (value === 0) return `0 ${symbol}`;
    const [mantissa, exponentText] = Math.abs(value).toExponential(3).split('e');
    const digits = mantissa.replace('.', '');
    const power = Number(exponentText);
    const prefix = Math.floor(power / 3) * 3;
    const sign = value < 0 ? '-' : '';
    if (prefix < -15 || prefix > 12) return `${sign}${mantissa.replace('.', words.comma)}e${power} ${symbol}`;
    const whole = power - prefix + 1;
    // A part's value as its series writes it: no trailing zeros.
    const kept = part ? digits.replace(/0+$/, '') : digits;
    const number = whole >= kept.length ? kept.padEnd(whole, '0') : `${kept.slice(0, whole)}${words.comma}${kept.slice(whole)}`;
    return `${sign}${number} ${words.prefixes[prefix]}${symbol}`;
  }
  const percent = (fraction) => `${(fraction * 100).toPrecision(4).replace('.', words.comma)} %`;

  // An element made by `create` for a tag, with its attributes and children.
  const maker = (create) => (tag, attributes = {}, ...children) => {
    const e = create(tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    e.append(...children);
    return e;
  };
  const element = maker((tag) => document.createElement(tag));
  const svg = maker((tag) => document.createElementNS('http://www.w3.org/2000/svg', tag));

  const shared = { words, russian, si, percent, element, svg, runDesign, argsOf, messageOf, kindNames: {} };
  window.zorDesign = shared;

  // --- What the designer takes: its kinds (each with the options it
  // takes) and its options, with their choices, defaults and the series'
  // usual tolerances, from the designer's own description of itself.

  // The page's side of each option it knows: its group, label and
  // placeholder. Others come in the last group, named by their help.
  const pageSide = {
    freq: { group: 'target', label: words.freq, placeholder: russian ? '1 кГц' : '1 kHz' },
    duty: { group: 'target', label: words.duty, placeholder: '60%' },
    pulse: { group: 'target', label: words.pulseField, placeholder: russian ? '1 мс' : '1 ms' },
    'r1-range': { group: 'ranges', label: words.rRange1 },
    'r2-range': { group: 'ranges', label: words.rRange2 },
    combine: { group: 'ranges', label: words.combine },
    stock: { group: 'parts', label: words.stock, short: words.stockShort, list: true },
    r1: { group: 'parts', label: `R1, ${words.ohms}`, placeholder: '4k7' },
    r2: { group: 'parts', label: `R2, ${words.ohms}`, placeholder: '10k' },
    // A bare capacitance is in microfarads, as on the screens.
    c1: { group: 'parts', label: `C1 (${words.bareCapacitance(words.microfarads)})`, short: 'C1', placeholder: '100n' },
    series: { group: 'ranges', label: words.series },
    'cap-series': { group: 'ranges', label: words.capSeries },
    'r-range': { group: 'ranges', label: words.rRange },
    'c-range': { group: 'ranges', label: words.cRange },
    'r-tolerance': { group: 'ranges', label: words.rTolerance },
    'c-tolerance': { group: 'ranges', label: words.cTolerance },
    count: { group: 'ranges', label: words.count },
  };
  const groups = [['target', words.target], ['parts', words.parts], ['ranges', words.ranges]];
  // Options the page has no field for: the output's form, the help, the
  // netlist and its row and supply (each row offers its netlist as a
  // download instead), and the simulation, which needs a program the page
  // does not have.
  const noField = new Set(['json', 'help', 'netlist', 'pick', 'supply', 'simulate']);
  const fieldForms = new Set(['number', 'range', 'series', 'whole', 'flag']);

  // The fields from the description: for each option, the kinds it applies
  // to, its group, label, choices, and placeholder (the default, or for a
  // tolerance that follows a series, that series' usual tolerance).
  function fieldsOf(d) {
    const tolerances = Object.fromEntries((d.series ?? []).map((s) => [s.name, String(s.tolerance)]));
    return d.options
      .filter((o) => !noField.has(o.name) && (fieldForms.has(o.value) || pageSide[o.name]?.list))
      .map((o) => {
        const side = pageSide[o.name] ?? { group: 'ranges', label: (o.help ?? o.name).replace(/\s*\(.*$/, '') };
        return {
          name: o.name,
          flag: o.value === 'flag',
          list: pageSide[o.name]?.list ?? false,
          choices: o.choices,
          default: o.default,
          follows: o.follows,
          kinds: d.kinds.filter((k) => k.options.includes(o.name)).map((k) => k.name),
          group: side.group,
          label: side.label,
          short: side.short ?? side.label,
          placeholder: side.placeholder ?? o.default,
          tolerances,
        };
      });
  }

  // --- The panel, put together once the program's first screen is up, off
  // the way of the page's load.

  function buildPanel() {
    const description = zor.description;
    const fields = fieldsOf(description);
    const panel = document.getElementById('designer');
    const form = element('form', { id: 'design-form', novalidate: '' });
    const kindSelect = element('select', { id: 'design-kind', name: 'kind', 'aria-describedby': 'design-kind-error' });
    // A kind's description: its first line names it, the rest is a note
    // shown under the choice.
    const kindNotes = {};
    for (const k of description.kinds) {
      const [text, ...note] = k.description.split('\n');
      kindSelect.append(element('option', { value: k.name }, `${k.name}: ${text}`));
      kindNotes[k.name] = note.join(' ');
      shared.kindNames[k.name] = text;
    }
    kindSelect.value = 'ne555-astable';
    const kindNote = element('span', { id: 'design-kind-note', class: 'design-note' });
    kindSelect.setAttribute('aria-describedby', 'design-kind-note design-kind-error');
    const controls = { kind: kindSelect };
    const labels = { kind: words.kind };
    const errors = {
      kind: element('span', { id: 'design-kind-error', class: 'design-error', 'aria-live': 'polite' }),
    };
    form.append(
      element('p', {}, words.intro),
      element('div', { class: 'design-field' }, element('label', { for: 'design-kind' }, words.kind), kindSelect, kindNote, errors.kind),
    );
    const fieldsets = {};
    for (const [group, legend] of groups) {
      fieldsets[group] = element('fieldset', {}, element('legend', {}, legend));
      form.append(fieldsets[group]);
    }
    const boxes = {};
    for (const f of fields) {
      const id = `design-${f.name}`;
      const error = element('span', { id: `${id}-error`, class: 'design-error', 'aria-live': 'polite' });
      let control;
      if (f.flag) {
        control = element('input', { id, name: f.name, type: 'checkbox', 'aria-describedby': error.id });
      } else if (f.list) {
        control = element('textarea', { id, name: f.name, rows: '3', spellcheck: 'false', placeholder: '4k7\n10k\n100n', 'aria-describedby': error.id });
      } else if (f.choices) {
        control = element('select', { id, name: f.name, 'aria-describedby': error.id });
        control.append(element('option', { value: '' }, words.usual(f.default)));
        for (const c of f.choices) control.append(element('option', { value: c }, c));
      } else {
        control = element('input', {
          id, name: f.name, type: 'text', autocomplete: 'off',
          autocapitalize: 'off', spellcheck: 'false', 'aria-describedby': error.id,
        });
        if (f.placeholder) control.placeholder = f.placeholder;
      }
      const label = element('label', { for: id }, f.label);
      controls[f.name] = control;
      labels[f.name] = f.short;
      errors[f.name] = error;
      boxes[f.name] = element('div', { class: 'design-field' }, label, control, error);
      fieldsets[f.group].append(boxes[f.name]);
    }
    const runButton = element('button', { type: 'submit', id: 'design-run' }, words.run);
    // What a screen reader says when an answer comes: a short status, not the
    // whole table.
    const status = element('p', { id: 'design-status', role: 'status', class: 'design-status' });
    form.append(element('div', { class: 'design-actions' }, runButton, status));

    const table = shared.table.create();
    const pictures = shared.picture.create();
    const hint = element('p', { id: 'design-hint', hidden: '' }, words.pick);
    const results = element('section', { id: 'design-results', 'aria-label': words.results, hidden: '' }, table.element, hint, pictures.element);
    panel.append(element('h2', { id: 'design-heading' }, words.heading), form, results);
    panel.setAttribute('aria-labelledby', 'design-heading');
    panel.hidden = false;

    // Only the fields of the chosen kind are in use.
    function showKindFields() {
      for (const f of fields) {
        const used = f.kinds.includes(kindSelect.value);
        boxes[f.name].hidden = !used;
        controls[f.name].disabled = !used;
      }
      kindNote.textContent = kindNotes[kindSelect.value] ?? '';
    }
    kindSelect.addEventListener('change', showKindFields);
    showKindFields();

    // A tolerance that follows a series says that series' usual one.
    function showTolerances() {
      for (const f of fields) {
        if (!f.follows || !controls[f.follows]) continue;
        const series = controls[f.follows].value || fields.find((g) => g.name === f.follows)?.default;
        if (f.tolerances[series] !== undefined) controls[f.name].placeholder = f.tolerances[series].replace('.', words.comma);
      }
    }
    form.addEventListener('change', showTolerances);
    showTolerances();


    // The options as typed: the kind, and each field in use that is not empty.
    function panelOptions() {
      const options = { kind: kindSelect.value };
      for (const f of fields) {
        const c = controls[f.name];
        if (c.disabled) continue;
        if (f.flag) {
          if (c.checked) options[f.name] = true;
        } else if (c.value !== '') {
          options[f.name] = c.value;
        }
      }
      return options;
    }

    function clearErrors() {
      for (const [name, error] of Object.entries(errors)) {
        error.textContent = '';
        controls[name].removeAttribute('aria-invalid');
      }
    }

    // The designer's message with each option it names called as the page
    // labels its field.
    function fieldMessage(message) {
      return message
        .replace(` '${words.stockFile}'`, '').replace(/--([a-z0-9-]+)/g, (all, name) => (name in labels ? words.quote(labels[name]) : all));
    }

    // Each row's netlist (the evaluation's, for index -1) as a download, the
    // same bytes as --netlist --pick N, below the table.
    function netlistLink(args, options, index) {
      const name = `zor-${args[0]}${index >= 0 ? `-${index + 1}` : ''}.cir`;
      const link = element('a', { href: '#', class: 'design-netlist', download: name }, index >= 0 ? String(index + 1) : name);
      link.addEventListener('click', async (event) => {
        event.preventDefault();
        const outcome = await runDesign([...args, '--netlist', ...(index >= 0 ? [`--pick=${index + 1}`] : [])], options);
        const url = URL.createObjectURL(new Blob([outcome.output], { type: 'application/x-spice' }));
        element('a', { href: url, download: name }).click();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
      });
      return link;
    }
    function showNetlists(args, options, answer) {
      document.getElementById('design-netlists')?.remove();
      const candidates = answer.candidates ?? [];
      const links = candidates.length > 0 ? candidates.map((_, i) => netlistLink(args, options, i)) : [netlistLink(args, options, -1)];
      table.element.after(element('p', { id: 'design-netlists' }, `${words.netlist}: `, ...links.flatMap((l, i) => (i > 0 ? [' ', l] : [l]))));
    }

    // The simulated band of a row (from 0), as [low, high] shares of the
    // formula's frequency, or none.
    const bandOf = (answer, index) => (answer.simulated_bands ?? []).find((b) => b.rows.includes(index + 1))?.ratio;

    function clearResults() {
      document.getElementById('design-netlists')?.remove();
      results.classList.remove('design-stale');
      results.hidden = true;
      table.clear();
      pictures.clear();
      hint.hidden = true;
      status.textContent = '';
    }

    // The inputs in the address, so that a reload, a bookmark or a shared
    // link brings them back: `#kind=ne555-astable&freq=38k&duty=33%25`.
    function toAddress(options) {
      const address = `#${new URLSearchParams(options)}`;
      if (location.hash !== address) history.replaceState(history.state, '', address);
    }
    // Fills the fields from the address; whether it held a request.
    function fromAddress() {
      const params = new URLSearchParams(location.hash.slice(1));
      if (!params.has('kind')) return false;
      if (description.kinds.some((k) => k.name === params.get('kind'))) kindSelect.value = params.get('kind');
      showKindFields();
      for (const f of fields) {
        const value = params.get(f.name) ?? '';
        const c = controls[f.name];
        if (f.flag) c.checked = params.has(f.name);
        else if (!f.choices || value === '' || f.choices.includes(value)) c.value = value;
      }
      showTolerances();
      return true;
    }

    // Each run in turn: an answer is shown only if no later run began.
    let runs = 0;
    // The answer follows the fields as they are typed, a moment after the
    // last key; a field that does not read yet shows its message at once,
    // but the last good answer stays until the typing has stopped a while.
    let typed = null;
    let stale = null;
    const typingPause = 350;
    const stoppedTyping = 1500;
    function follow() {
      clearTimeout(typed);
      clearTimeout(stale);
      typed = setTimeout(() => run({ live: true }), typingPause);
    }

    async function run({ live = false } = {}) {
      clearTimeout(typed);
      clearTimeout(stale);
      const mine = ++runs;
      if (!live) runButton.disabled = true;
      try {
        const options = panelOptions();
        toAddress(options);
        const refused = refusal(options);
        const args = argsOf(options);
        const [text, json] = refused ? [] : await Promise.all([runDesign(args, options), runDesign([...args, '--json'], options)]);
        if (mine !== runs) return;
        clearErrors();
        if (refused || text.exitCode !== 0) {
          const option = refused ? refused.option : text.badOption;
          const name = option in errors ? option : 'kind';
          errors[name].textContent = fieldMessage(refused ? refused.message : messageOf(text.error));
          controls[name].setAttribute('aria-invalid', 'true');
          if (live) {
            results.classList.add('design-stale');
            stale = setTimeout(clearResults, stoppedTyping);
          } else {
            controls[name].focus();
            clearResults();
          }
          return;
        }
        results.classList.remove('design-stale');
        const answer = JSON.parse(json.output);
        const picked = table.show(text.output.replace(/\n$/, ''), answer, (row) => pictures.show({ ...row, band: bandOf(answer, row.index) }));
        hint.hidden = picked === null;
        if (picked === null) pictures.show({ data: answer, frequencyText: table.frequencyText(0), periodText: table.periodText(), band: bandOf(answer, 0) });
        showNetlists(args, options, answer);
        results.hidden = false;
        status.textContent = words.ready(answer.candidates?.length ?? 0);
      } finally {
        if (!live) runButton.disabled = false;
      }
    }
    zor.designPanel = { run, form, runs: () => runs };

    form.addEventListener('submit', (event) => {
      event.preventDefault();
      run();
    });
    form.addEventListener('input', () => {
      zor.keysTyped = true;
      follow();
    });
    // A choice made is a change too (the input event covers it in most
    // browsers; the run is the same either way).
    form.addEventListener('change', (event) => {
      if (event.target.tagName === 'SELECT') follow();
    });

    // The designer's instance is made when the panel is first reached, so
    // that a page used only for its screens neither loads nor keeps it.
    const reach = () => loadDesigner();
    panel.addEventListener('focusin', reach, { once: true });
    panel.addEventListener('pointerover', reach, { once: true });

    // A request in the address is run at once, and again when the address
    // changes to another.
    if (fromAddress()) run();
    window.addEventListener('hashchange', () => {
      if (fromAddress()) run();
    });
  }
  zor.whenWaiting().then(buildPanel);
})();
