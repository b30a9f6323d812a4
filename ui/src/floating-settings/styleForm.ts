import { nativeBridge } from '../native/bridge';
import { EVENTS } from '../native/eventNames';
import type { FloatingStyle } from '../floating-style/floatingStyle';
import { SnapshotStore } from '../store/snapshotStore';
import { loadFloatingStyle, saveFloatingStyle } from '../floating-style/storage';

/**
 * The settings form's one style. It reads storage once: the window is only ever hidden and
 * shown again, and nothing else writes the style meanwhile.
 */
export class StyleForm extends SnapshotStore<{ style: FloatingStyle }> {
  constructor(style: FloatingStyle = loadFloatingStyle()) {
    super({ style });
  }

  /** Takes a whole new style: stores it repaired, redraws the form and tells the card. */
  replace = (next: FloatingStyle) => {
    const repaired = saveFloatingStyle(next);
    this.patch({ style: repaired });
    nativeBridge()
      ?.emit(EVENTS.floatingSettings, repaired)
      .catch(() => {});
  };

  /** Takes the style one control makes of the current one. */
  change = (edit: (style: FloatingStyle) => FloatingStyle) => {
    this.replace(edit(this.getSnapshot().style));
  };
}
