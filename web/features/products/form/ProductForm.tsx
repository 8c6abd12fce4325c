// The product form the add and edit dialogs share: image, names and codes, the category cascade, the
// pickers, prices and stock, the target businesses (add only), tax treatment and business-type fields.
import { useMemo, useRef, useState, type ChangeEvent } from 'react'
import { toast } from 'sonner'
import { CheckIcon, ChevronDownIcon, CircleHelpIcon, ImageIcon, PlusIcon, ShuffleIcon, UploadIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Popover, PopoverContent, PopoverTrigger } from '@ui/popover'
import { RadioGroup, RadioGroupItem } from '@ui/radio-group'
import { selectTriggerClasses } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '@ui/tooltip'
import { cn } from '@ui/utils'
import { createProductTax, selectAdminProducts, type RefRecord } from '../catalogue/adminProductsSlice'
import { businessTypeFields, fieldSections, isProductFieldEnabled, type BusinessField } from '../catalogue/productTypes'
import { SearchableSelect } from '../catalogue/SearchableSelect'
import { fetchTaxes } from '../reference/taxesSlice'
import type { ProductCategory } from '../reference/types'
import { barcodeProblem, generateBarcode } from './barcode'
import {
  MAIN_TARGET,
  cascadeLevels,
  categoryPathText,
  categoryRoots,
  chooseCategory,
  readInlineTax,
  taxAmount,
  type ProductFormState,
  type TextField,
} from './productForm'

/** The chosen image that is not uploaded yet. */
export interface PendingImage {
  file: File
  preview: string
}

export interface TargetPicker {
  selected: string[]
  onChange: (targets: string[]) => void
}

export interface ProductFormProps {
  form: ProductFormState
  onChange: (update: (form: ProductFormState) => ProductFormState) => void
  pendingImage: PendingImage | null
  onPickImage: (file: File) => void
  onRemoveImage: () => void
  /** Given by the add dialog only. */
  targets?: TargetPicker
}

function byId<T extends { id: string | number }>(...lists: T[][]): T[] {
  const seen = new Map<string, T>()
  for (const list of lists) for (const item of list) if (!seen.has(String(item.id))) seen.set(String(item.id), item)
  return [...seen.values()]
}

// The "none" entry of a picker has a value of its own, so that an empty choice shows the placeholder.
const NONE = '__none'
const none = (label: string) => ({ value: NONE, label })
const picked = (value: string) => (value === NONE ? '' : value)

/** Whether the target picker shows: a user of role "admin" with branches listed. */
export function showsTargetPicker(role: string | undefined, branches: RefRecord[]): boolean {
  return role === 'admin' && branches.length > 0
}

function Field({ id, label, children, className }: { id?: string; label: string; children: React.ReactNode; className?: string }) {
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      {id ? <Label htmlFor={id}>{label}</Label> : <span className="text-sm font-medium">{label}</span>}
      {children}
    </div>
  )
}

function TargetChooser({ targets, branches }: { targets: TargetPicker; branches: RefRecord[] }) {
  const [open, setOpen] = useState(false)
  const entries = [{ key: MAIN_TARGET, name: 'Main Business', primary: true }].concat(
    branches.map((b) => ({ key: String(b.id), name: b.name, primary: false })),
  )
  const chosen = entries.filter((e) => targets.selected.includes(e.key)).map((e) => e.name)
  const toggle = (key: string) =>
    targets.onChange(targets.selected.includes(key) ? targets.selected.filter((k) => k !== key) : [...targets.selected, key])
  return (
    <div className="flex flex-col gap-1.5 sm:col-span-2">
      <span className="text-sm font-medium">Add to Business(es)</span>
      <Popover open={open} onOpenChange={setOpen}>
        <PopoverTrigger asChild>
          <button type="button" aria-label="Add to Business(es)" className={cn(selectTriggerClasses, 'w-full')}>
            <span className={cn('truncate', chosen.length === 0 && 'text-muted-foreground')}>
              {chosen.length ? chosen.join(', ') : 'Select businesses…'}
            </span>
            <ChevronDownIcon className="size-4 opacity-50" />
          </button>
        </PopoverTrigger>
        <PopoverContent align="start" className="w-72 p-1">
          <div role="group" aria-label="Businesses">
            {entries.map((entry) => (
              <label key={entry.key} className="flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm hover:bg-accent">
                <Checkbox checked={targets.selected.includes(entry.key)} onCheckedChange={() => toggle(entry.key)} aria-label={entry.name} />
                <span className="flex-1 truncate">{entry.name}</span>
                {entry.primary && <span className="rounded bg-blue-100 px-1.5 text-[10px] text-blue-700">Primary</span>}
              </label>
            ))}
          </div>
        </PopoverContent>
      </Popover>
      {targets.selected.length === 0 && <p className="text-xs text-amber-600">⚠ Select at least one business</p>}
    </div>
  )
}

function BusinessFieldInput({
  field,
  value,
  onValue,
}: {
  field: BusinessField
  value: string | boolean | undefined
  onValue: (value: string | boolean) => void
}) {
  const id = `product-extra-${field.key}`
  if (field.type === 'boolean') {
    return (
      <label className="flex items-center gap-2 text-sm">
        <Checkbox id={id} checked={value === true} onCheckedChange={(checked) => onValue(checked === true)} />
        {field.label}
      </label>
    )
  }
  const text = typeof value === 'string' ? value : ''
  if (field.type === 'select') {
    return (
      <Field label={field.label}>
        <SearchableSelect
          label={field.label}
          className="w-full"
          placeholder={`Select ${field.label}`}
          value={text}
          onChange={(v) => onValue(picked(v))}
          options={[none('— None —'), ...(field.options ?? []).map((o) => ({ value: o, label: o }))]}
        />
      </Field>
    )
  }
  return (
    <Field id={id} label={field.label} className={field.type === 'textarea' ? 'sm:col-span-2' : undefined}>
      {field.type === 'textarea' ? (
        <Textarea id={id} rows={2} placeholder={field.placeholder} value={text} onChange={(e) => onValue(e.target.value)} />
      ) : (
        <Input
          id={id}
          type={field.type === 'date' ? 'date' : 'text'}
          placeholder={field.placeholder}
          value={text}
          onChange={(e) => onValue(e.target.value)}
        />
      )}
    </Field>
  )
}

export function ProductForm({ form, onChange, pendingImage, onPickImage, onRemoveImage, targets }: ProductFormProps) {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { symbol, fmt } = useCurrency()
  const refs = useAppSelector(selectAdminProducts)
  const categoryItems = useAppSelector((state) => state.admin.categories.items)
  const supplierItems = useAppSelector((state) => state.admin.suppliers.items)
  const conditionItems = useAppSelector((state) => state.admin.deviceConditions.items)
  const manufacturerItems = useAppSelector((state) => state.admin.manufacturers.items)
  const taxItems = useAppSelector((state) => state.admin.taxes.items)
  const fileInput = useRef<HTMLInputElement>(null)
  const [taxFormOpen, setTaxFormOpen] = useState(false)
  const [inlineTax, setInlineTax] = useState({ name: '', percentage: '' })
  const [savingTax, setSavingTax] = useState(false)

  const roots = useMemo(
    () => categoryRoots(byId(categoryItems as ProductCategory[], refs.categories as unknown as ProductCategory[])),
    [categoryItems, refs.categories],
  )
  const suppliers = useMemo(() => byId(supplierItems as RefRecord[], refs.suppliers), [supplierItems, refs.suppliers])
  const conditions = useMemo(() => byId(conditionItems as RefRecord[], refs.conditions), [conditionItems, refs.conditions])
  const taxes = useMemo(
    () => byId(taxItems.filter((t) => t.isActive === true) as unknown as RefRecord[], refs.taxes),
    [taxItems, refs.taxes],
  )
  const fields = businessTypeFields(user?.businessType)
  const canManufacturers = hasPermissionCode(user, 'manage_manufacturers')

  const set = (key: TextField, value: string) =>
    onChange((f) => ({ ...f, [key]: value, ...(key === 'stock' ? { stockTouched: true } : {}) }))
  const text = (key: TextField, label: string, placeholder: string, props: Record<string, unknown> = {}) => {
    const id = `product-${key}`
    return (
      <Field id={id} label={label}>
        <Input id={id} placeholder={placeholder} value={form[key]} onChange={(e) => set(key, e.target.value)} {...props} />
      </Field>
    )
  }
  const number = (key: TextField, label: string, placeholder: string, step = '0.01') =>
    text(key, label, placeholder, { type: 'number', min: 0, step })

  const levels = cascadeLevels(roots, form.categoryId)
  const pathText = categoryPathText(roots, form.categoryId)
  const belowMinimum =
    form.price.trim() !== '' &&
    form.minSellingPrice.trim() !== '' &&
    Number.parseFloat(form.price) < Number.parseFloat(form.minSellingPrice)
  const chosenTax = taxes.find((t) => String(t.id) === form.taxId)
  const amount = chosenTax ? taxAmount(form.price, chosenTax.percentage) : null
  const imageShown = pendingImage?.preview || form.imageUrl

  const pick = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0]
    if (file) onPickImage(file)
    event.target.value = ''
  }

  const saveTax = async () => {
    const read = readInlineTax(inlineTax.name, inlineTax.percentage)
    if ('error' in read) {
      toast.error(read.error)
      return
    }
    setSavingTax(true)
    try {
      const result = await dispatch(createProductTax(read))
      if (createProductTax.fulfilled.match(result)) {
        const id = result.payload?.id
        if (id !== undefined && id !== null) onChange((f) => ({ ...f, taxId: String(id) }))
        void dispatch(fetchTaxes(undefined))
        setInlineTax({ name: '', percentage: '' })
        setTaxFormOpen(false)
        toast.success('Tax created')
      } else {
        toast.error(result.payload || 'Failed to create tax')
      }
    } finally {
      setSavingTax(false)
    }
  }

  return (
    <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
      <div className="flex flex-col gap-1.5 sm:col-span-2">
        <span className="text-sm font-medium">Product Image (optional)</span>
        <div className="flex items-center gap-3">
          <button
            type="button"
            aria-label="Choose product image"
            onClick={() => fileInput.current?.click()}
            className="flex size-20 items-center justify-center overflow-hidden rounded-md border-2 border-dashed border-border bg-muted"
          >
            {imageShown ? (
              <img src={imageShown} alt="Product preview" className="size-full object-cover" />
            ) : (
              <ImageIcon className="size-6 text-muted-foreground" />
            )}
          </button>
          <div className="flex flex-col gap-1">
            <div className="flex gap-2">
              <Button type="button" variant="outline" size="sm" onClick={() => fileInput.current?.click()}>
                <UploadIcon /> Upload Image
              </Button>
              {imageShown && (
                <Button type="button" variant="ghost" size="sm" onClick={onRemoveImage}>
                  Remove
                </Button>
              )}
            </div>
            <span className="text-xs text-muted-foreground">PNG, JPG up to 5MB</span>
          </div>
          <input ref={fileInput} type="file" accept="image/*" className="hidden" data-testid="product-image-input" onChange={pick} />
        </div>
      </div>

      {text('name', 'Product Name *', 'Enter product name')}
      {text('sku', 'SKU', 'PRD-001')}

      {isProductFieldEnabled('barcode', user) && (
        <Field id="product-barcode" label="Barcode" className="sm:col-span-2">
          <div className="flex gap-2">
            <Input
              id="product-barcode"
              placeholder="Scan or enter barcode"
              value={form.barcode}
              onChange={(e) => set('barcode', e.target.value)}
            />
            <Button
              type="button"
              variant="outline"
              size="icon"
              title="Auto-generate a barcode"
              aria-label="Auto-generate a barcode"
              onClick={() => set('barcode', generateBarcode())}
            >
              <ShuffleIcon />
            </Button>
          </div>
          {barcodeProblem(form.barcode.trim()) && (
            <p role="alert" className="text-xs text-destructive">
              {'Barcode ' + barcodeProblem(form.barcode.trim())}
            </p>
          )}
        </Field>
      )}

      <div className="flex flex-col gap-2 sm:col-span-2">
        {levels.map((level) => {
          const label = level.level === 1 ? 'Category' : `Subcategory (level ${level.level})`
          const noneText = level.level === 1 ? 'None' : '— None (keep parent category) —'
          return (
            <Field key={level.level} label={label}>
              <SearchableSelect
                label={label}
                className="w-full"
                placeholder={level.level === 1 ? 'Select category' : 'Select subcategory (optional)'}
                searchPlaceholder="Search categories..."
                value={level.selected}
                onChange={(value) => onChange((f) => ({ ...f, ...chooseCategory(roots, f.categoryId, level.level, picked(value)) }))}
                options={[none(noneText), ...level.options.map((c) => ({ value: String(c.id), label: c.name }))]}
              />
            </Field>
          )
        })}
        {pathText && <p className="text-xs text-muted-foreground" data-testid="category-path">{pathText}</p>}
      </div>

      <Field label="Supplier">
        <SearchableSelect
          label="Supplier"
          className="w-full"
          placeholder="Select supplier"
          searchPlaceholder="Search suppliers..."
          value={form.supplierId}
          onChange={(value) => onChange((f) => ({ ...f, supplierId: picked(value) }))}
          options={[none('None'), ...suppliers.map((s) => ({ value: String(s.id), label: s.name }))]}
        />
      </Field>
      <Field label="Condition">
        <SearchableSelect
          label="Condition"
          className="w-full"
          placeholder="Select condition"
          searchPlaceholder="Search conditions..."
          value={form.condition}
          onChange={(value) => onChange((f) => ({ ...f, condition: picked(value) }))}
          options={[none('None'), ...conditions.map((c) => ({ value: c.name, label: c.name }))]}
        />
      </Field>
      {canManufacturers && (
        <Field label="Manufacturer">
          <SearchableSelect
            label="Manufacturer"
            className="w-full"
            placeholder="Select manufacturer"
            searchPlaceholder="Search manufacturers..."
            emptyText="No manufacturers found. Add one in Settings → Manufacturers."
            value={form.manufacturerId}
            onChange={(value) => onChange((f) => ({ ...f, manufacturerId: picked(value) }))}
            options={[none('None'), ...manufacturerItems.map((m) => ({ value: String(m.id), label: m.name }))]}
          />
        </Field>
      )}

      <div className="flex flex-col gap-1.5">
        {number('price', `Price (${symbol}) *`, '0.00')}
        {belowMinimum && <p className="text-xs text-red-600">Price is below the minimum selling price</p>}
      </div>
      <div className="flex flex-col gap-1.5">
        <div className="flex items-center gap-1">
          <Label htmlFor="product-minSellingPrice">Min Selling Price ({symbol})</Label>
          <TooltipProvider>
            <Tooltip>
              <TooltipTrigger asChild>
                <button type="button" aria-label="About the minimum selling price" className="text-muted-foreground">
                  <CircleHelpIcon className="size-3.5" />
                </button>
              </TooltipTrigger>
              <TooltipContent>Floor price — cashier cannot sell below this amount at the POS</TooltipContent>
            </Tooltip>
          </TooltipProvider>
        </div>
        <Input
          id="product-minSellingPrice"
          type="number"
          min={0}
          step="0.01"
          placeholder="0.00 (optional)"
          value={form.minSellingPrice}
          onChange={(e) => set('minSellingPrice', e.target.value)}
        />
      </div>
      {number('cost', `Cost (${symbol})`, '0.00')}
      {number('stock', 'Stock Quantity', '0', 'any')}
      {number('lowStockThreshold', 'Low Stock Threshold', '10', '1')}
      {text('physicalLocation', 'Physical Location', 'Shelf A1, Warehouse B...')}
      {number('warrantyDays', 'Warranty (Days)', '0', '1')}
      <Field id="product-description" label="Description" className="sm:col-span-2">
        <Textarea
          id="product-description"
          rows={3}
          placeholder="Product description"
          value={form.description}
          onChange={(e) => set('description', e.target.value)}
        />
      </Field>

      {targets && showsTargetPicker(user?.role, refs.branches) && <TargetChooser targets={targets} branches={refs.branches} />}

      <div className="flex flex-col gap-2 rounded-md border border-border p-3 sm:col-span-2">
        <span className="text-sm font-medium">Tax Configuration</span>
        <RadioGroup
          className="flex gap-6"
          value={form.isTaxExcluded ? 'exclude' : 'include'}
          onValueChange={(value) =>
            onChange((f) => (value === 'include' ? { ...f, isTaxExcluded: false, taxId: '' } : { ...f, isTaxExcluded: true }))
          }
        >
          <label className="flex items-center gap-2 text-sm">
            <RadioGroupItem value="include" aria-label="Include Tax" /> Include Tax
          </label>
          <label className="flex items-center gap-2 text-sm">
            <RadioGroupItem value="exclude" aria-label="Exclude Tax" /> Exclude Tax
          </label>
        </RadioGroup>
        {form.isTaxExcluded &&
          (taxes.length > 0 ? (
            <Field label="Select Tax">
              <SearchableSelect
                label="Select Tax"
                className="w-full"
                placeholder="No tax selected"
                searchPlaceholder="Search taxes..."
                value={form.taxId}
                onChange={(value) => onChange((f) => ({ ...f, taxId: picked(value) }))}
                options={[none('No Tax'), ...taxes.map((t) => ({ value: String(t.id), label: `${t.name} (${t.percentage}%)` }))]}
              />
            </Field>
          ) : (
            <div className="flex items-center gap-3 text-sm text-muted-foreground">
              No taxes configured.
              {!taxFormOpen && (
                <Button type="button" variant="outline" size="sm" onClick={() => setTaxFormOpen(true)}>
                  <PlusIcon /> Add Tax
                </Button>
              )}
            </div>
          ))}
        {form.isTaxExcluded && taxFormOpen && taxes.length === 0 && (
          <div className="grid grid-cols-2 gap-2 rounded-md bg-muted p-2">
            <Field id="inline-tax-name" label="Tax Name">
              <Input
                id="inline-tax-name"
                placeholder="VAT"
                value={inlineTax.name}
                onChange={(e) => setInlineTax({ ...inlineTax, name: e.target.value })}
              />
            </Field>
            <Field id="inline-tax-percentage" label="Percentage %">
              <Input
                id="inline-tax-percentage"
                type="number"
                step="0.01"
                min={0}
                max={100}
                placeholder="0.00"
                value={inlineTax.percentage}
                onChange={(e) => setInlineTax({ ...inlineTax, percentage: e.target.value })}
              />
            </Field>
            <div className="col-span-2 flex justify-end gap-2">
              <Button type="button" variant="ghost" size="sm" onClick={() => setTaxFormOpen(false)}>
                Cancel
              </Button>
              <Button type="button" size="sm" disabled={savingTax} onClick={() => void saveTax()}>
                <CheckIcon /> Save Tax
              </Button>
            </div>
          </div>
        )}
        {form.isTaxExcluded && amount !== null && (
          <p className="text-sm">
            Tax Amount: <span className="font-semibold">{fmt(amount)}</span>
          </p>
        )}
      </div>

      {fieldSections(fields).map((section) => (
        <div key={section.section} className="flex flex-col gap-3 rounded-md border border-border p-3 sm:col-span-2">
          <span className="text-sm font-semibold">{section.section}</span>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            {section.fields.map((field) => (
              <BusinessFieldInput
                key={field.key}
                field={field}
                value={form.extra[field.key]}
                onValue={(value) => onChange((f) => ({ ...f, extra: { ...f.extra, [field.key]: value } }))}
              />
            ))}
          </div>
        </div>
      ))}
    </div>
  )
}
