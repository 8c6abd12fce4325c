// The product details: a right-hand sheet with the product's fields, its business-type sections and the
// profit and stock value figures.
import type { ReactNode } from 'react'
import { CheckIcon, PencilIcon, XIcon } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import type { User } from '@core/types'
import { Button } from '@ui/button'
import { Sheet, SheetContent, SheetDescription, SheetFooter, SheetHeader, SheetTitle } from '@ui/sheet'
import { BarcodeLabel } from '../form/BarcodeLabel'
import {
  businessTypeFields,
  dateValue,
  fieldSections,
  formatStock,
  isEmptyFieldValue,
  isLowStock,
  isProductFieldEnabled,
  type Product,
} from './productTypes'

/** The tax line: "Excluded — <name> (<percentage>%)", "Excluded", or "Included (no separate tax)". */
export function taxText(product: Pick<Product, 'isTaxExcluded' | 'taxRef'>): string {
  if (!product.isTaxExcluded) return 'Included (no separate tax)'
  return product.taxRef ? `Excluded — ${product.taxRef.name} (${product.taxRef.percentage}%)` : 'Excluded'
}

function Item({ label, children, wide = false }: { label: string; children: ReactNode; wide?: boolean }) {
  return (
    <div className={wide ? 'col-span-2' : undefined}>
      <div className="text-xs font-medium text-muted-foreground">{label}</div>
      <div className="mt-0.5 text-sm text-foreground">{children}</div>
    </div>
  )
}

export interface ProductDetailsSheetProps {
  product: Product | null
  user: Pick<User, 'businessType' | 'businessPermissionCodes'> | null
  onOpenChange: (open: boolean) => void
  /** Opens the product's editor. */
  onEdit?: (product: Product) => void
}

export function ProductDetailsSheet({ product, user, onOpenChange, onEdit }: ProductDetailsSheetProps) {
  const { fmt } = useCurrency()
  const open = product !== null
  const sections = product
    ? fieldSections(businessTypeFields(user?.businessType)).filter((s) =>
        s.fields.some((field) => !isEmptyFieldValue(product[field.key])),
      )
    : []
  return (
    <Sheet open={open} onOpenChange={onOpenChange}>
      <SheetContent side="right" className="w-full overflow-y-auto sm:max-w-lg">
        <SheetHeader>
          <SheetTitle>Product Details</SheetTitle>
          <SheetDescription className="sr-only">{product?.name}</SheetDescription>
        </SheetHeader>
        {product && (
          <div className="flex flex-col gap-4 px-4">
            {product.imageUrl && (
              <img src={product.imageUrl} alt={product.name} className="h-40 w-full rounded-md bg-muted object-contain" />
            )}
            <div className="grid grid-cols-2 gap-4">
              <Item label="Product ID">
                <span className="font-mono text-xs">{product.id}</span>
              </Item>
              <Item label="SKU">{product.sku || '—'}</Item>
              <Item label="Name">{product.name}</Item>
              <Item label="Category">{product.categoryRef?.name || product.category || '—'}</Item>
              {isProductFieldEnabled('barcode', user) && (
                <Item label="Barcode" wide>
                  {product.barcode ? (
                    <BarcodeLabel value={String(product.barcode)} productName={product.name} price={fmt(product.price)} showPrint />
                  ) : (
                    '—'
                  )}
                </Item>
              )}
              <Item label="Price">
                <span className="font-semibold text-green-600">{fmt(product.price)}</span>
              </Item>
              <Item label="Min Selling Price">
                {Number(product.minSellingPrice ?? 0) > 0 ? fmt(product.minSellingPrice) : '—'}
              </Item>
              <Item label="Cost">{fmt(product.cost ?? 0)}</Item>
              <Item label="Stock">
                {isLowStock(product) ? (
                  <span className="font-semibold text-red-600">{formatStock(product.stock)} (Low Stock)</span>
                ) : (
                  <span className="font-semibold text-green-600">{formatStock(product.stock)}</span>
                )}
              </Item>
              <Item label="Low Stock Threshold">{formatStock(product.lowStockThreshold ?? 0)}</Item>
              <Item label="Supplier">{product.supplierRef?.name || product.supplier || '—'}</Item>
              {product.condition && <Item label="Condition">{product.condition}</Item>}
              {product.physicalLocation && <Item label="Physical Location">{product.physicalLocation}</Item>}
              {Number(product.warrantyDays ?? 0) > 0 && (
                <Item label="Warranty">
                  {product.warrantyDays} {product.warrantyDays === 1 ? 'day' : 'days'}
                </Item>
              )}
              {product.description && (
                <Item label="Description" wide>
                  <span className="whitespace-pre-line">{product.description}</span>
                </Item>
              )}
              <Item label="Tax" wide>
                {taxText(product)}
              </Item>
            </div>
            {sections.map((s) => (
              <div key={s.section} className="rounded-md border border-border p-3">
                <div className="mb-2 text-sm font-semibold">{s.section}</div>
                <div className="grid grid-cols-2 gap-3">
                  {s.fields.map((field) => {
                    const value = product[field.key]
                    if (field.type === 'boolean') {
                      return (
                        <div key={field.key} className="flex items-center gap-1.5 text-sm">
                          {value === true ? (
                            <CheckIcon className="size-4 text-green-600" aria-label="Yes" />
                          ) : (
                            <XIcon className="size-4 text-red-600" aria-label="No" />
                          )}
                          {field.label}
                        </div>
                      )
                    }
                    if (isEmptyFieldValue(value)) return null
                    const text = field.type === 'date' ? dateValue(value) : String(value)
                    return (
                      <Item key={field.key} label={field.label} wide={field.type === 'textarea'}>
                        <span className={field.type === 'textarea' ? 'whitespace-pre-line' : undefined}>{text}</span>
                      </Item>
                    )
                  })}
                </div>
              </div>
            ))}
            <div className="grid grid-cols-2 gap-4 rounded-md bg-muted p-3">
              <Item label="Profit per Unit">{fmt(Number(product.price ?? 0) - Number(product.cost ?? 0))}</Item>
              <Item label="Total Value">{fmt(Number(product.price ?? 0) * Number(product.stock ?? 0))}</Item>
            </div>
          </div>
        )}
        <SheetFooter className="flex-row justify-end">
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Close
          </Button>
          {product && onEdit && (
            <Button onClick={() => onEdit(product)}>
              <PencilIcon /> {product.status === 'pending' ? 'Complete Setup' : 'Edit'}
            </Button>
          )}
        </SheetFooter>
      </SheetContent>
    </Sheet>
  )
}
