// "Add New Product": one form, created in every chosen business at once.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { createAdminProduct, fetchProductRefs, selectAdminProducts } from '../catalogue/adminProductsSlice'
import { businessTypeFields } from '../catalogue/productTypes'
import { fetchCategories } from '../reference/categoriesSlice'
import { fetchDeviceConditions } from '../reference/deviceConditionsSlice'
import { fetchManufacturers } from '../reference/manufacturersSlice'
import { fetchSuppliers } from '../reference/suppliersSlice'
import { fetchTaxes } from '../reference/taxesSlice'
import { ProductForm, showsTargetPicker } from './ProductForm'
import {
  IMAGE_UPLOAD_FAILED,
  MAIN_TARGET,
  addButtonText,
  addOutcome,
  buildProductBody,
  barcodeEntryProblem,
  emptyForm,
  targetBranchIds,
  type ProductFormState,
} from './productForm'
import { useProductImage } from './useProductImage'

export interface AddProductDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  /** Reloads the list with the page's filters. */
  onSaved: () => void
}

export function AddProductDialog({ open, onOpenChange, onSaved }: AddProductDialogProps) {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const refs = useAppSelector(selectAdminProducts)
  const branchList = useAppSelector((state) => state.branch.branches)
  const [form, setForm] = useState<ProductFormState>(emptyForm)
  const [targets, setTargets] = useState<string[]>([MAIN_TARGET])
  const [saving, setSaving] = useState(false)
  const image = useProductImage()
  const isAdmin = user?.role === 'admin'
  const canManufacturers = hasPermissionCode(user, 'manage_manufacturers')

  useEffect(() => {
    if (!open) return
    setTargets([MAIN_TARGET])
    void dispatch(fetchCategories())
    void dispatch(fetchSuppliers(undefined))
    void dispatch(fetchDeviceConditions(undefined))
    void dispatch(fetchTaxes(undefined))
    void dispatch(fetchProductRefs({ isAdmin }))
    if (canManufacturers) void dispatch(fetchManufacturers(undefined))
  }, [open, dispatch, isAdmin, canManufacturers])

  const picker = showsTargetPicker(user?.role, refs.branches)
  const chosen = picker ? targets : [MAIN_TARGET]
  // Only the owner's target picker names the main business; otherwise the request goes where the user is.
  const mainId = picker ? (refs.mainBusiness?.id ?? branchList.find((b) => b.isMain)?.id) : undefined

  const close = () => {
    setForm(emptyForm())
    setTargets([MAIN_TARGET])
    image.clear()
    onOpenChange(false)
  }

  const save = async () => {
    const refused = barcodeEntryProblem(form.barcode)
    if (refused) {
      toast.error(refused)
      return
    }
    setSaving(true)
    try {
      const upload = await image.upload()
      const payload = buildProductBody(form, {
        mode: 'create',
        fields: businessTypeFields(user?.businessType),
        uploadedKey: upload.state === 'uploaded' ? upload.key : null,
      })
      const results = await Promise.all(
        targetBranchIds(chosen, mainId).map((branchId) => dispatch(createAdminProduct({ payload, branchId }))),
      )
      const succeeded = results.filter((r) => createAdminProduct.fulfilled.match(r)).length
      const outcome = addOutcome(succeeded, results.length - succeeded)
      if (outcome.kind === 'error') {
        // The server's reason goes with the fixed text when every target gave the same one.
        const reasons = new Set(results.map((r) => (createAdminProduct.rejected.match(r) ? (r.payload ?? '') : '')))
        const [reason] = [...reasons]
        toast.error(outcome.message, reasons.size === 1 && reason ? { description: reason } : undefined)
        return
      }
      if (outcome.kind === 'warning') toast.warning(outcome.message)
      if (upload.state === 'failed') toast.warning(IMAGE_UPLOAD_FAILED)
      else if (outcome.kind === 'success') toast.success(outcome.message)
      onSaved()
      close()
    } finally {
      setSaving(false)
    }
  }

  const disabled = form.name.trim() === '' || saving || (picker && targets.length === 0)
  return (
    <Dialog open={open} onOpenChange={(next) => (next ? onOpenChange(true) : close())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>Add New Product</DialogTitle>
          <DialogDescription className="sr-only">The new product's details</DialogDescription>
        </DialogHeader>
        <ProductForm
          form={form}
          onChange={setForm}
          pendingImage={image.pending}
          onPickImage={image.pick}
          onRemoveImage={() => {
            image.clear()
            setForm((f) => ({ ...f, imageUrl: '' }))
          }}
          targets={{ selected: targets, onChange: setTargets }}
        />
        <DialogFooter>
          <Button type="button" variant="outline" onClick={close}>
            Cancel
          </Button>
          <Button type="button" disabled={disabled} onClick={() => void save()}>
            {addButtonText(chosen.length, saving)}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
