// "/super-admin/business-categories": the categories the operator assigns to business types.
import * as React from 'react'
import { PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import {
  createBusinessCategory,
  deleteBusinessCategory,
  fetchBusinessCategories,
  selectBusinessCategories,
  selectBusinessCategoriesError,
  selectBusinessCategoriesLoading,
  updateBusinessCategory,
  type BusinessCategory,
  type BusinessCategoryBody,
} from './businessCategoriesSlice'

/** The saved body: the trimmed name, and the description unless empty. */
export function categoryBody(name: string, description: string): BusinessCategoryBody {
  const text = description.trim()
  return { name: name.trim(), ...(text ? { description: text } : {}) }
}

function CategoryDialog({
  open,
  onOpenChange,
  category,
  onSaved,
}: {
  open: boolean
  onOpenChange: (open: boolean) => void
  category: BusinessCategory | null
  onSaved: () => void
}) {
  const dispatch = useAppDispatch()
  const [name, setName] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => {
    if (open) {
      setName(category?.name ?? '')
      setDescription(category?.description ?? '')
    }
  }, [open, category])

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!name.trim()) {
      toast.error('Name is required')
      return
    }
    setSaving(true)
    const body = categoryBody(name, description)
    const result = category
      ? await dispatch(updateBusinessCategory({ id: category.id, data: body }))
      : await dispatch(createBusinessCategory(body))
    setSaving(false)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(category ? 'Category updated' : 'Category created')
      onSaved()
    } else {
      toast.error((result.payload as string | undefined) || (category ? 'Failed to update category' : 'Failed to create category'))
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{category ? 'Edit Business Category' : 'Add Business Category'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void save(e)}>
          {category?.isDefault && (
            <p className="rounded-md bg-amber-50 p-3 text-sm text-amber-800 dark:bg-amber-950/40 dark:text-amber-300">
              This is a default category. Renaming it is blocked if any business types are using it.
            </p>
          )}
          <div className="grid gap-2">
            <Label htmlFor="category-name">Name *</Label>
            <Input
              id="category-name"
              value={name}
              placeholder={category ? undefined : 'e.g. Electronics & Gadgets'}
              onChange={(e) => setName(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="category-description">Description</Label>
            <Textarea
              id="category-description"
              rows={3}
              value={description}
              placeholder={category ? undefined : 'Brief description of this category'}
              onChange={(e) => setDescription(e.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving}>
              {saving ? 'Saving...' : 'Save'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export default function BusinessCategoriesPage() {
  const dispatch = useAppDispatch()
  const categories = useAppSelector(selectBusinessCategories)
  const loading = useAppSelector(selectBusinessCategoriesLoading)
  const error = useAppSelector(selectBusinessCategoriesError)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<BusinessCategory | null>(null)
  const [deleting, setDeleting] = React.useState<BusinessCategory | null>(null)
  const [removing, setRemoving] = React.useState(false)

  React.useEffect(() => {
    void dispatch(fetchBusinessCategories())
  }, [dispatch])

  const open = (category: BusinessCategory | null) => {
    setEditing(category)
    setDialogOpen(true)
  }

  const confirmDelete = async () => {
    if (!deleting) return
    setRemoving(true)
    const result = await dispatch(deleteBusinessCategory(deleting.id))
    setRemoving(false)
    if (deleteBusinessCategory.fulfilled.match(result)) {
      toast.success('Category deleted')
      setDeleting(null)
    } else {
      toast.error(result.payload || 'Failed to delete category')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Business Categories</h1>
          <p className="mt-1 text-sm text-muted-foreground">
            Manage the categories SA assigns to business types — all owners under a type inherit its category
          </p>
        </div>
        <Button onClick={() => open(null)}>
          <PlusIcon className="size-4" aria-hidden /> Add Category
        </Button>
      </div>
      {error && <div role="alert" className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">{error}</div>}
      {loading && categories.length === 0 ? (
        <div className="grid gap-4 md:grid-cols-2" aria-busy="true">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : categories.length === 0 ? (
        <p className="py-12 text-center text-sm text-muted-foreground">No categories yet. Add one to get started.</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          {categories.map((category) => (
            <article key={category.id} aria-label={category.name} className="flex items-start justify-between gap-3 rounded-lg border border-border bg-card p-4 text-card-foreground">
              <div className="min-w-0">
                <div className="flex items-center gap-2">
                  <h3 className="font-semibold">{category.name}</h3>
                  {category.isDefault && <span className="rounded-full bg-blue-100 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-950/60 dark:text-blue-300">Default</span>}
                </div>
                {category.description && <p className="mt-1 line-clamp-2 text-sm text-muted-foreground">{category.description}</p>}
              </div>
              <div className="flex shrink-0 gap-1">
                <Button size="icon" variant="ghost" aria-label={`Edit ${category.name}`} onClick={() => open(category)}>
                  <PencilIcon className="size-4" aria-hidden />
                </Button>
                <Button size="icon" variant="ghost" aria-label={`Delete ${category.name}`} className="text-red-600" onClick={() => setDeleting(category)}>
                  <Trash2Icon className="size-4" aria-hidden />
                </Button>
              </div>
            </article>
          ))}
        </div>
      )}
      <CategoryDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        category={editing}
        onSaved={() => {
          setDialogOpen(false)
          setEditing(null)
        }}
      />
      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(isOpen) => !isOpen && setDeleting(null)}
        title="Delete Business Category"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? If any business types are using this category, deletion will be blocked.`}
        loading={removing}
        onConfirm={() => void confirmDelete()}
      />
    </div>
  )
}
