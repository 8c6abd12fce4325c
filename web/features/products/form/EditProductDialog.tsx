// "Edit Product", or "Complete Product Setup" for a product a delivered wholesale order left pending.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { TriangleAlertIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { cn } from '@ui/utils'
import { updateAdminProduct } from '../catalogue/adminProductsSlice'
import { businessTypeFields, productStatus, type Product, type ProductStatus } from '../catalogue/productTypes'
import { SearchableSelect } from '../catalogue/SearchableSelect'
import { fetchManufacturers } from '../reference/manufacturersSlice'
import { ProductForm } from './ProductForm'
import { IMAGE_UPLOAD_FAILED, barcodeEntryProblem, buildProductBody, emptyForm, formFromProduct, type ProductFormState } from './productForm'
import { useProductImage } from './useProductImage'

export interface EditProductDialogProps {
  /** The product being edited; null closes the dialog. */
  product: Product | null
  onClose: () => void
  /** Reloads the list with the page's filters. */
  onSaved: () => void
}

const statusOptions = [
  { value: 'active', label: 'Active — visible in POS' },
  { value: 'pending', label: 'Pending — setup required' },
  { value: 'inactive', label: 'Inactive — hidden from POS' },
]

export function EditProductDialog({ product, onClose, onSaved }: EditProductDialogProps) {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const [form, setForm] = useState<ProductFormState>(emptyForm)
  const [status, setStatus] = useState<ProductStatus>('active')
  const [saving, setSaving] = useState(false)
  const image = useProductImage()
  const canManufacturers = hasPermissionCode(user, 'manage_manufacturers')
  const fields = businessTypeFields(user?.businessType)
  const { clear } = image

  // Every opening starts from the stored product.
  useEffect(() => {
    if (!product) return
    setForm(formFromProduct(product, businessTypeFields(user?.businessType)))
    setStatus(productStatus(product))
    clear()
    if (canManufacturers) void dispatch(fetchManufacturers(undefined))
  }, [product, user?.businessType, canManufacturers, dispatch, clear])

  const pending = product ? productStatus(product) === 'pending' : false
  const activating = pending && status === 'active'

  const close = () => {
    image.clear()
    onClose()
  }

  const save = async () => {
    if (!product) return
    const refused = barcodeEntryProblem(form.barcode, product.barcode === undefined || product.barcode === null ? '' : String(product.barcode))
    if (refused) {
      toast.error(refused)
      return
    }
    setSaving(true)
    try {
      const upload = await image.upload()
      const payload = buildProductBody(form, {
        mode: 'update',
        fields,
        uploadedKey: upload.state === 'uploaded' ? upload.key : null,
        original: product,
        status,
      })
      const result = await dispatch(updateAdminProduct({ id: product.id, payload }))
      if (!updateAdminProduct.fulfilled.match(result)) {
        toast.error(result.payload || 'Failed to update product')
        return
      }
      if (upload.state === 'failed') toast.warning(IMAGE_UPLOAD_FAILED)
      else toast.success(activating ? 'Product activated and now visible in POS' : 'Product updated')
      onSaved()
      close()
    } finally {
      setSaving(false)
    }
  }

  const disabled = form.name.trim() === '' || saving
  return (
    <Dialog open={product !== null} onOpenChange={(next) => !next && close()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{pending ? 'Complete Product Setup' : 'Edit Product'}</DialogTitle>
          <DialogDescription className="sr-only">{product?.name}</DialogDescription>
        </DialogHeader>
        {pending && (
          <div className="flex gap-2 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900" role="note">
            <TriangleAlertIcon className="mt-0.5 size-4 shrink-0" />
            <div>
              <p className="font-semibold">Wholesale import — setup required</p>
              <p>
                This product was automatically added from a delivered wholesale order. Set the selling price and activate it to make
                it available in POS.
              </p>
            </div>
          </div>
        )}
        <ProductForm
          form={form}
          onChange={setForm}
          pendingImage={image.pending}
          onPickImage={image.pick}
          onRemoveImage={() => {
            image.clear()
            setForm((f) => ({ ...f, imageRemoved: f.imageRemoved || f.imageUrl !== '', imageUrl: '' }))
          }}
        />
        <div className="flex flex-col gap-1.5">
          <span className="text-sm font-medium">Product Status</span>
          <SearchableSelect
            label="Product Status"
            className="w-full"
            value={status}
            onChange={(value) => setStatus(value as ProductStatus)}
            options={statusOptions}
          />
        </div>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={close}>
            Cancel
          </Button>
          <Button
            type="button"
            disabled={disabled}
            className={cn(activating && 'bg-green-600 text-white hover:bg-green-700')}
            onClick={() => void save()}
          >
            {saving ? 'Saving...' : activating ? 'Activate & Save' : 'Update Product'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
