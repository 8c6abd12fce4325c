// Moving through the sale screen's product grid with the keyboard: the grid is one Tab stop, and the
// arrow keys, Home and End move between its cards.

/**
 * The card a key moves to from `index` in a grid of `count` cards laid out `columns` to a row; null for
 * a key that does not move (the grid leaves it to the card, or the page).
 */
export function gridStep(key: string, index: number, count: number, columns: number): number | null {
  if (count === 0) return null
  const across = Math.max(1, columns)
  const last = count - 1
  switch (key) {
    case 'ArrowRight':
      return Math.min(index + 1, last)
    case 'ArrowLeft':
      return Math.max(index - 1, 0)
    case 'ArrowDown':
      return index + across <= last ? index + across : index
    case 'ArrowUp':
      return index - across >= 0 ? index - across : index
    case 'Home':
      return 0
    case 'End':
      return last
    default:
      return null
  }
}

/** How many cards share the first card's row (the grid's column count as laid out). */
export function columnsOf(cards: ArrayLike<HTMLElement>): number {
  if (cards.length === 0) return 1
  const top = cards[0].offsetTop
  let n = 0
  while (n < cards.length && cards[n].offsetTop === top) n++
  return Math.max(1, n)
}
