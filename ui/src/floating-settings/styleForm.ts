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

  /** Stores the repaired style, redraws the form and tells the card. */
  apply = (next: FloatingStyle) => {
    const repaired = saveFloatingStyle(next);
    this.patch({ style: repaired });
    nativeBridge()
      ?.emit(EVENTS.floatingSettings, repaired)
      .catch(() => {});
  };

  change = (edit: (style: FloatingStyle) => FloatingStyle) => {
    this.apply(edit(this.getSnapshot().style));
  };
}
