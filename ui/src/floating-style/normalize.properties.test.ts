import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  BACKGROUND_MODES,
  DEFAULT_FLOATING_STYLE,
  FIELD_BOUNDS,
  FLOATING_TEMPLATE_NAMES,
  ICON_STYLES,
  UNIT_SIZE,
  type BoundedField,
  type FloatingStyle,
} from './floatingStyle';
import { isHexColour, normalizeFloatingStyle } from './normalize';

const BOUNDED = Object.keys(FIELD_BOUNDS) as BoundedField[];
const COLOURS = ['backgroundStart', 'backgroundEnd', 'textColor', 'iconColor', 'bpmColor',
  'unitColor'] as const;
const SWITCHES = ['showStatus', 'showHeartRate', 'showUnit'] as const;

/** Every field a complete, valid style has, and nothing else. */
function expectValid(style: FloatingStyle) {
  expect(Object.keys(style).sort()).toEqual(Object.keys(DEFAULT_FLOATING_STYLE).sort());
  expect(FLOATING_TEMPLATE_NAMES).toContain(style.template);
  expect(BACKGROUND_MODES).toContain(style.backgroundMode);
  expect(ICON_STYLES).toContain(style.iconStyle);
  for (const field of BOUNDED) {
    const { min, max } = FIELD_BOUNDS[field];
    expect(Number.isInteger(style[field]) && style[field] >= min && style[field] <= max).toBe(true);
  }
  for (const field of COLOURS) expect(isHexColour(style[field])).toBe(true);
  for (const field of SWITCHES) expect(typeof style[field]).toBe('boolean');
  expect(style.unitSize).toBe(UNIT_SIZE);
}

/** Stored records as they may come back: the right fields with right, wrong and odd values. */
const oddValue = fc.oneof(
  fc.anything(),
  fc.double(),
  fc.stringMatching(/^#[0-9a-fA-F]{3,8}$/),
  fc.constantFrom(...FLOATING_TEMPLATE_NAMES, ...BACKGROUND_MODES, ...ICON_STYLES),
);
const storedRecord = fc.dictionary(
  fc.constantFrom(...Object.keys(DEFAULT_FLOATING_STYLE), '__proto__', 'constructor'),
  oddValue,
);
const anyInput = fc.oneof(storedRecord, fc.anything({ withNullPrototype: true }));

describe('repairing a style record', () => {
  it('never throws and always gives a complete, valid style', () => {
    fc.assert(fc.property(anyInput, (value) => expectValid(normalizeFloatingStyle(value))));
  });

  it('leaves a repaired style as it is', () => {
    fc.assert(
      fc.property(anyInput, (value) => {
        const repaired = normalizeFloatingStyle(value);
        expect(normalizeFloatingStyle(repaired)).toEqual(repaired);
      }),
    );
  });

  it('survives a trip through stored JSON text unchanged', () => {
    fc.assert(
      fc.property(anyInput, (value) => {
        const repaired = normalizeFloatingStyle(value);
        expect(normalizeFloatingStyle(JSON.parse(JSON.stringify(repaired)))).toEqual(repaired);
      }),
    );
  });
});
