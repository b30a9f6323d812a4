import { describe, expect, it } from 'vitest';
import { DEFAULT_FLOATING_STYLE, FLOATING_TEMPLATES } from './floatingStyle';
import { normalizeFloatingStyle } from './normalize';

describe('repairing a style record', () => {
  it.each([
    ['null', null],
    ['undefined', undefined],
    ['a number', 42],
    ['a string', '{"fontSize": 30}'],
    ['an array', [1, 2]],
    ['an empty object', {}],
  ])('treats %s as an empty record and gives the defaults', (_name, value) => {
    expect(normalizeFloatingStyle(value)).toEqual(DEFAULT_FLOATING_STYLE);
  });

  it.each([
    // field, stored value, repaired value
    ['fontSize', 17, 18],
    ['fontSize', 17.4, 18],
    ['fontSize', 70, 64],
    ['fontSize', 44.5, 45],
    ['fontSize', 44.49, 44],
    ['fontSize', '30', 44],
    ['fontSize', Number.NaN, 44],
    ['fontSize', null, 44],
    ['fontSize', Number.POSITIVE_INFINITY, 64],
    ['fontWeight', 849.5, 850],
    ['fontWeight', 1000, 950],
    ['radius', 40, 36],
    ['radius', -3, 0],
    ['backgroundWidth', 10, 88],
    ['backgroundHeight', 500, 104],
    ['backgroundOpacity', -5, 0],
    ['backgroundOpacity', 50.5, 51],
    ['iconSize', 9.4, 10],
    ['unitSize', 20, 13],
    ['unitSize', 13.2, 13],
    ['template', 'mini', 'mini'],
    ['template', 'Mini', 'standard'],
    ['template', 3, 'standard'],
    ['backgroundMode', 'solid', 'solid'],
    ['backgroundMode', 'image', 'gradient'],
    ['iconStyle', 'bolt', 'bolt'],
    ['iconStyle', 'star', 'none'],
    ['showStatus', false, false],
    ['showStatus', 'false', true],
    ['showUnit', 0, true],
    ['showHeartRate', null, true],
    ['textColor', '#ABCdef', '#ABCdef'],
    ['textColor', 'white', '#ffffff'],
    ['textColor', '#fff', '#ffffff'],
    ['textColor', '#gggggg', '#ffffff'],
    ['textColor', ' #123456', '#ffffff'],
    ['textColor', '#1234567', '#ffffff'],
    ['backgroundStart', 'red', '#ff2d3f'],
  ])('repairs %s %j to %j', (field, stored, repaired) => {
    expect(normalizeFloatingStyle({ [field]: stored })).toMatchObject({ [field]: repaired });
  });

  it('keeps a valid upper-case text colour and gives it to the parts without a colour', () => {
    expect(normalizeFloatingStyle({ fontSize: 17.4, radius: 40, textColor: '#A1B2C3' })).toEqual({
      ...DEFAULT_FLOATING_STYLE,
      fontSize: 18,
      radius: 36,
      textColor: '#A1B2C3',
      iconColor: '#A1B2C3',
      bpmColor: '#A1B2C3',
      unitColor: '#A1B2C3',
    });
  });

  it('keeps part colours of their own over the text colour', () => {
    const style = normalizeFloatingStyle({ textColor: '#111111', bpmColor: '#222222' });
    expect(style).toMatchObject({ iconColor: '#111111', bpmColor: '#222222', unitColor: '#111111' });
  });

  it('gives part colours white when the text colour is invalid too', () => {
    const style = normalizeFloatingStyle({ textColor: 'black', iconColor: 'black' });
    expect(style).toMatchObject({ textColor: '#ffffff', iconColor: '#ffffff' });
  });

  it.each([
    ['a valid start and an invalid end', { backgroundStart: '#123456', backgroundEnd: 'red' }, '#123456'],
    ['a valid start and no end', { backgroundStart: '#123456' }, '#123456'],
    ['an invalid start and no end', { backgroundStart: 'blue' }, '#b9182b'],
    ['neither', {}, '#b9182b'],
    ['a valid end', { backgroundStart: '#123456', backgroundEnd: '#654321' }, '#654321'],
  ])('repairs the gradient end from %s', (_name, stored, end) => {
    expect(normalizeFloatingStyle(stored).backgroundEnd).toBe(end);
  });

  it('writes the fields in the record order', () => {
    const shuffled = Object.fromEntries(Object.entries(FLOATING_TEMPLATES.mini).reverse());
    expect(Object.keys(normalizeFloatingStyle(shuffled))).toEqual(
      Object.keys(DEFAULT_FLOATING_STYLE),
    );
  });

  it('leaves both templates unchanged', () => {
    expect(normalizeFloatingStyle(FLOATING_TEMPLATES.mini)).toEqual(FLOATING_TEMPLATES.mini);
    expect(normalizeFloatingStyle(FLOATING_TEMPLATES.standard)).toEqual(DEFAULT_FLOATING_STYLE);
  });

  it('ignores fields it does not know', () => {
    expect(normalizeFloatingStyle({ shadow: true, fontSize: 30 })).toEqual({
      ...DEFAULT_FLOATING_STYLE,
      fontSize: 30,
    });
  });
});

describe('the mini template', () => {
  it.each([
    ['template', 'mini'],
    ['fontSize', 30],
    ['fontWeight', 850],
    ['radius', 23],
    ['backgroundWidth', 138],
    ['backgroundHeight', 46],
    ['backgroundStart', '#ff2d3f'],
    ['backgroundEnd', '#b9182b'],
    ['backgroundMode', 'gradient'],
    ['backgroundOpacity', 100],
    ['textColor', '#ffffff'],
    ['iconStyle', 'heart'],
    ['iconSize', 30],
    ['iconColor', '#ffffff'],
    ['bpmColor', '#ffffff'],
    ['unitSize', 13],
    ['unitColor', '#ffffff'],
    ['showStatus', false],
    ['showHeartRate', true],
    ['showUnit', false],
  ])('has %s %j', (field, value) => {
    expect(FLOATING_TEMPLATES.mini[field as keyof typeof FLOATING_TEMPLATES.mini]).toBe(value);
  });

  it('differs from the standard record in exactly its ten fields', () => {
    const differing = Object.keys(DEFAULT_FLOATING_STYLE).filter(
      (key) =>
        FLOATING_TEMPLATES.mini[key as keyof typeof DEFAULT_FLOATING_STYLE] !==
        DEFAULT_FLOATING_STYLE[key as keyof typeof DEFAULT_FLOATING_STYLE],
    );
    expect(differing).toEqual([
      'template',
      'fontSize',
      'fontWeight',
      'radius',
      'backgroundWidth',
      'backgroundHeight',
      'iconStyle',
      'iconSize',
      'showStatus',
      'showUnit',
    ]);
  });

  it('has no field beyond those', () => {
    expect(Object.keys(FLOATING_TEMPLATES.mini)).toHaveLength(20);
  });
});
