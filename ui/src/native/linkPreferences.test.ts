import { describe, expect, it } from 'vitest';
import { readLinkPreferences } from './payloads';

const STRAP = { id: 'C0:FF:EE:00:00:01', name: 'Chest Strap' };

describe('reading the link preferences the native side answers', () => {
  it.each([
    ['off and forgotten', { autoConnect: false, rememberedSensor: null }, { autoConnect: false, rememberedSensor: null }],
    ['on for a sensor', { autoConnect: true, rememberedSensor: STRAP }, { autoConnect: true, rememberedSensor: STRAP }],
    ['a sensor without a name', { autoConnect: true, rememberedSensor: { id: STRAP.id, name: null } }, { autoConnect: true, rememberedSensor: { id: STRAP.id, name: null } }],
    ['no flag', { rememberedSensor: STRAP }, null],
    ['a sensor without an id', { autoConnect: true, rememberedSensor: { name: 'Chest Strap' } }, null],
    ['a sensor left out', { autoConnect: true }, null],
    ['not an object', 'on', null],
  ])('%s', (_, answer, read) => {
    expect(readLinkPreferences(answer)).toEqual(read);
  });
});
