import { memo } from 'react'
import { PackageIcon } from 'lucide-react'
import { cn } from '@ui/utils'
import { formatQty, minimumOf, toNumber, type PosProduct } from './cart'

/** Red at 0 or less, orange up to 5. */
export function stockColour(stock: number, others = ''): string {
  if (stock <= 0) return 'text-red-600'
  if (stock <= 5) return 'text-orange-500'
  return others
}

export function stockLabel(stock: number): string {
  return stock <= 0 ? `${formatQty(stock)} (oversell)` : `${formatQty(stock)} left`
}

export interface PosProductCardProps {
  product: PosProduct
  inCart: number
  fmt: (amount: number) => string
  onAdd: (product: PosProduct) => void
  /** Whether the card is the grid's one Tab stop. */
  tabStop?: boolean
}

function ProductCard({ product, inCart, fmt, onAdd, tabStop = true }: PosProductCardProps) {
  const stock = toNumber(product.stock)
  const price = toNumber(product.price)
  const minimum = minimumOf(product)
  // Cards out of view skip style, layout and paint; until first shown one stands in at a card's height.
  return (
    <button
      type="button"
      data-testid="pos-product-card"
      tabIndex={tabStop ? 0 : -1}
      onClick={() => onAdd(product)}
      className="flex flex-col overflow-hidden rounded-lg border border-border bg-card text-left shadow-sm transition [contain-intrinsic-height:auto_220px] [content-visibility:auto] hover:border-primary hover:shadow-md"
    >
      <div className="flex h-24 items-center justify-center bg-muted">
        {product.imageUrl ? (
          <img src={product.imageUrl} alt="" className="h-full w-full object-cover" />
        ) : (
          <PackageIcon className="size-8 text-muted-foreground" aria-hidden="true" />
        )}
      </div>
      <div className="flex flex-1 flex-col gap-1 p-3">
        <p className="line-clamp-2 text-sm font-medium text-foreground">{product.name}</p>
        {product.category && <p className="text-xs text-muted-foreground">{product.category}</p>}
        <div className="mt-auto flex flex-wrap items-end justify-between gap-x-2 pt-1">
          <span className="whitespace-nowrap text-sm font-semibold text-primary">{fmt(price)}</span>
          <span className={cn('whitespace-nowrap text-xs', stockColour(stock, 'text-muted-foreground'))}>{stockLabel(stock)}</span>
        </div>
        {minimum !== null && minimum > price && <p className="text-xs text-amber-600">Min: {fmt(minimum)}</p>}
        {inCart > 0 && <p className="text-xs font-medium text-emerald-600">{formatQty(inCart)} in cart</p>}
      </div>
    </button>
  )
}

/** Re-renders only when its product, cart quantity or callbacks change (the grid holds up to 200). */
export const PosProductCard = memo(ProductCard)
