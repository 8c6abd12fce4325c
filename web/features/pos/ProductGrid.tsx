// The sale screen's product cards as one Tab stop: the arrow keys, Home and End move between the cards,
// Enter or Space adds the focused one to the cart.
import * as React from 'react'
import type { PosProduct } from './cart'
import { PosProductCard } from './PosProductCard'
import { columnsOf, gridStep } from './productGrid'

export function ProductGrid({
  className,
  products,
  inCart,
  fmt,
  onAdd,
}: {
  className: string
  products: PosProduct[]
  inCart: ReadonlyMap<PosProduct['id'], number>
  fmt: (amount: number) => string
  onAdd: (product: PosProduct) => void
}) {
  const ref = React.useRef<HTMLDivElement>(null)
  const [active, setActive] = React.useState(0)
  const stop = Math.min(active, Math.max(products.length - 1, 0))
  const cards = () => Array.from(ref.current?.querySelectorAll<HTMLElement>('[data-testid="pos-product-card"]') ?? [])

  const onKeyDown = (event: React.KeyboardEvent<HTMLDivElement>) => {
    const all = cards()
    const from = all.indexOf(document.activeElement as HTMLElement)
    if (from < 0) return
    const to = gridStep(event.key, from, all.length, columnsOf(all))
    if (to === null) return
    event.preventDefault()
    setActive(to)
    all[to].focus()
  }
  const onFocus = (event: React.FocusEvent<HTMLDivElement>) => {
    const at = cards().indexOf(event.target as HTMLElement)
    if (at >= 0) setActive(at)
  }

  return (
    <div ref={ref} role="group" aria-label="Products" aria-describedby="pos-grid-keys" className={className} onKeyDown={onKeyDown} onFocus={onFocus}>
      <p id="pos-grid-keys" className="sr-only">
        Use the arrow keys to move between products, and Enter to add one to the cart.
      </p>
      {products.map((p, i) => (
        <PosProductCard key={p.id} product={p} inCart={inCart.get(p.id) ?? 0} fmt={fmt} onAdd={onAdd} tabStop={i === stop} />
      ))}
    </div>
  )
}
