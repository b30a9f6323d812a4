import type { PointerEvent } from 'react';
import { nativeBridge } from '../native/bridge';

/** A primary-button press moves the borderless window with the pointer. */
export function startWindowDrag(event: PointerEvent) {
  if (event.button !== 0) return;
  event.preventDefault();
  nativeBridge()
    ?.window.startDragging()
    .catch(() => {});
}

/** Put on buttons inside a drag area, so that pressing them never moves the window. */
export function keepPressFromDragging(event: PointerEvent) {
  event.stopPropagation();
}
