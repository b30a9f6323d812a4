/** The count beside the pane's title; empty when there is nothing to say. */
export function deviceCountText(isScanning: boolean, count: number): string {
  if (isScanning) return count === 0 ? '扫描中' : `扫描中 · ${count}`;
  return count === 0 ? '' : `${count} 个结果`;
}
